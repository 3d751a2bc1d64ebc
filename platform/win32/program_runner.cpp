#include "platform/program_runner.h"
#include "platform/win32/dll_routine.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/utf16.h"

#include <vector>
#include <windows.h>

namespace Platform {

namespace {

// The job functions are looked up at run time: older systems lack them, and
// the program runs without a job there.
using CreateJobObjectFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR);
using AssignProcessToJobObjectFunction = BOOL(WINAPI*)(HANDLE, HANDLE);

constexpr DWORD wakeOnAnyInput = QS_ALLINPUT | QS_ALLPOSTMESSAGE;

// Waits for the process while the thread's messages keep flowing. False
// when the wait itself fails, which would otherwise repeat for ever.
bool waitDispatching(HANDLE process) {
  for (;;) {
    DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, wakeOnAnyInput);
    if (woken == WAIT_OBJECT_0)
      return true;
    if (woken != WAIT_OBJECT_0 + 1)
      return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

class WindowsProgramRunner : public ProgramRunner {
public:
  bool runAndWait(const ProgramLaunch& launch, ProgramOutcome& outcome) override {
    outcome = ProgramOutcome();
    HMODULE kernel32 = LoadLibraryW(L"KERNEL32.DLL");
    auto createJob = dllRoutine<CreateJobObjectFunction>(kernel32, "CreateJobObjectW");
    auto assignToJob = dllRoutine<AssignProcessToJobObjectFunction>(kernel32, "AssignProcessToJobObject");
    ScopedHandle job(createJob ? createJob(nullptr, toWide(launch.jobName).c_str()) : nullptr);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_MINIMIZE;
    PROCESS_INFORMATION process = {};
    // The system may write into the command line it is given.
    std::wstring commandLine = toWide(launch.commandLine);
    DWORD flags = launch.withoutConsoleWindow ? CREATE_NO_WINDOW : 0;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &process)) {
      outcome.startError = static_cast<int>(GetLastError());
      if (kernel32)
        FreeLibrary(kernel32);
      return false;
    }
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);
    if (job.valid() && assignToJob)
      assignToJob(job.get(), process.hProcess);
    if (launch.started)
      launch.started(process.dwProcessId);

    DWORD exitCode = 0;
    if (waitDispatching(process.hProcess) && GetExitCodeProcess(process.hProcess, &exitCode)) {
      outcome.exitCodeKnown = true;
      outcome.exitCode = exitCode;
    }
    // Closing our handles ends nothing: the job has no limits and its
    // processes have ended by now.
    if (kernel32)
      FreeLibrary(kernel32);
    return true;
  }
};

} // namespace

ProgramRunner& systemProgramRunner() {
  static WindowsProgramRunner runner;
  return runner;
}

} // namespace Platform
