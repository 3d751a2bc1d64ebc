// Stands in for a program the wizard starts (copied in as NOTEPAD.EXE, say):
// writes its whole command line, in UTF-8, to the file named by
// TARNWICK_COMMAND_LOG, and ends.
#include <windows.h>

#include <cstdio>

#include "ui/win32/utf16.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const wchar_t* log = _wgetenv(L"TARNWICK_COMMAND_LOG");
  if (!log)
    return 2;
  FILE* out = _wfopen(log, L"wb");
  if (!out)
    return 2;
  const std::string line = Win32Host::toUtf8(GetCommandLineW());
  std::fwrite(line.data(), 1, line.size(), out);
  return std::fclose(out) == 0 ? 0 : 2;
}
