// Stands in for the boot-loader installer in the tests. The tests tell it
// what to do through the environment it inherits:
//
//   TARNWICK_STAND_IN_RECORD   file it writes: its command line on the first
//                              line, then "job NAME" when it runs in the job
//                              the installer is put into, or "job none"
//                              (Windows only)
//   TARNWICK_STAND_IN_OUTPUT   text it writes to standard error as it is,
//                              line ends or none, as a real installer may
//   TARNWICK_STAND_IN_SLEEP_MS how long it runs before it ends (default 0,
//                              Windows only)
//   TARNWICK_STAND_IN_EXIT     its exit code (default 0)

#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int number(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? std::atoi(value) : 0;
}

#ifdef _WIN32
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

void record(const char* path) {
  if (FILE* out = std::fopen(path, "wb")) {
    std::fprintf(out, "%s\njob %s\n", GetCommandLineA(), inInstallerJob() ? jobName : "none");
    std::fclose(out);
  }
}
#endif

} // namespace

int main() {
#ifdef _WIN32
  if (const char* path = std::getenv("TARNWICK_STAND_IN_RECORD"))
    record(path);
#endif
  if (const char* output = std::getenv("TARNWICK_STAND_IN_OUTPUT")) {
    std::fputs(output, stderr);
    std::fflush(stderr);
  }
#ifdef _WIN32
  Sleep(static_cast<DWORD>(number("TARNWICK_STAND_IN_SLEEP_MS")));
#endif
  return number("TARNWICK_STAND_IN_EXIT");
}
