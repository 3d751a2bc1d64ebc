#pragma once
// The program: starts the system's services the wizard's windows need, makes
// the sheet and runs it until it is gone.

namespace Win32Host {

class CvelmorApp {
public:
  CvelmorApp() = default;
  ~CvelmorApp();
  CvelmorApp(const CvelmorApp&) = delete;
  CvelmorApp& operator=(const CvelmorApp&) = delete;

  // False when the program cannot go on; it has then said why.
  bool InitInstance();
  // The wizard from its first page to its end; the program's exit code.
  int Run();

private:
  bool oleStarted_ = false;
  bool socketsStarted_ = false;
};

} // namespace Win32Host
