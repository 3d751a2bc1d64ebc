#include "devices/target_key.h"

#include "devices/busy_cursor.h"

bool TargetKey::InstallBootLoader() {
  installerFailed_ = true;
  // Without a key the installer would be run on no drive at all.
  if (!letterSelected())
    return false;
  BusyCursor busy(host_);
  // -f forces the installation, -m writes the loader's master boot record
  // code, -a marks the partition active: nothing else of ours touches them.
  Platform::ProgramLaunch launch;
  launch.commandLine = std::string(InstallerProgram) + " -fma " + selectedLetter + ":";
  launch.jobName = "NWUSB-Syslinux-Job";
  launch.withoutConsoleWindow = true;
  // Its complaints would land in the middle of the progress shown.
  launch.keepOutput = true;
  Platform::ProgramOutcome outcome;
  const bool started = platform_.programs.runAndWait(launch, outcome);
  installerOutput = outcome.output;
  if (!started) {
    host_.showSystemMessage(outcome.startError);
    return false;
  }
  // An installer that ran and failed leaves a key that does not boot; only
  // its exit code tells.
  installerFailed_ = !(outcome.exitCodeKnown && outcome.exitCode == 0);
  return !installerFailed_;
}
