#include "devices/target_key.h"

namespace {

class BusyCursor {
public:
  explicit BusyCursor(Devices::KeyHost& host) : host_(host) { host_.showBusyCursor(true); }
  ~BusyCursor() { host_.showBusyCursor(false); }

private:
  Devices::KeyHost& host_;
};

} // namespace

bool TargetKey::InstallBootLoader() {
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
  Platform::ProgramOutcome outcome;
  if (!platform_.programs.runAndWait(launch, outcome)) {
    host_.showSystemMessage(outcome.startError);
    return false;
  }
  // An installer that ran and failed leaves a key that does not boot; only
  // its exit code tells.
  return outcome.exitCodeKnown && outcome.exitCode == 0;
}
