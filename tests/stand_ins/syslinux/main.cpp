// Stands in for the boot-loader installer in the Windows build's tests. The
// tests tell it what to do through the environment it inherits:
//
//   TARNWICK_STAND_IN_RECORD   file it writes: its command line on the first
//                              line, then "job NAME" when it runs in the job
//                              the installer is put into, or "job none"
//   TARNWICK_STAND_IN_SLEEP_MS how long it runs before it ends (default 0)
//   TARNWICK_STAND_IN_EXIT     its exit code (default 0)

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace {

const char jobName[] = "NWUSB-Syslinux-Job";

// The caller puts the process into its job just after starting it; allow a
// moment for that before deciding it is in none.
bool inInstallerJob() {
  HANDLE job = OpenJobObjectA(JOB_OBJECT_QUERY, FALSE, jobName);
  if (!job)
    return false;
  BOOL member = FALSE;
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (IsProcessInJob(GetCurrentProcess(), job, &member) && member)
      break;
    Sleep(10);
  }
  CloseHandle(job);
  return member != FALSE;
}

int number(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? std::atoi(value) : 0;
}

} // namespace

int main() {
  if (const char* record = std::getenv("TARNWICK_STAND_IN_RECORD")) {
    if (FILE* out = std::fopen(record, "wb")) {
      std::fprintf(out, "%s\njob %s\n", GetCommandLineA(), inInstallerJob() ? jobName : "none");
      std::fclose(out);
    }
  }
  Sleep(static_cast<DWORD>(number("TARNWICK_STAND_IN_SLEEP_MS")));
  return number("TARNWICK_STAND_IN_EXIT");
}
