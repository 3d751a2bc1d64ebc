#pragma once
// The system's command interpreter, for a product's creation script: a
// command line is run through it, and the process tree it starts can be
// ended from another thread.
//
// Windows: "CMD.EXE /C \"<command>\"" in a job of the given name, waited for
// while the thread's window messages flow. Elsewhere: /bin/sh -c <command>
// in a process group of its own, where the command's first word, when it is
// a drive-letter path, is turned into the host's path first, and the script
// is told where the drive table is (TARNWICK_DRIVE_TABLE) so that it can find
// the drives its arguments name.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/program_runner.h"

namespace Platform {

// False, with outcome.startError set, when the interpreter could not be
// started. `started` is told the process id as soon as it runs.
bool runCommandInterpreter(const std::string& command, const std::string& jobName,
                           const std::function<void(uint32_t)>& started, ProgramOutcome& outcome);

// Ends the process and everything it started, and waits until that is done:
// "taskkill /F /T /PID %u" through the command interpreter on Windows, the
// kill signal to the process group elsewhere.
void killProcessTree(uint32_t processId);

} // namespace Platform
