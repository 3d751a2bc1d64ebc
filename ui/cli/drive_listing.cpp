#include "ui/cli/drive_listing.h"

#include "platform/drive_table.h"
#include "platform/key_policy.h"
#include "platform/volumes.h"
#include "ui/cli/cli_wizard_host.h"

namespace {

// The device behind a letter where the system names one (a Linux node or
// image), else "-".
std::string deviceOf(char letter) {
  std::string device;
  return Platform::driveDevice(letter, device) ? device : "-";
}

std::string labelOf(char letter) {
  const char root[] = {letter, ':', '\\', '\0'};
  std::string label;
  return Platform::volumeLabel(root, label) && !label.empty() ? label : "-";
}

} // namespace

int listDrives(CliSession& session, const WizardServices& services) {
  CliWizardHost host(session);
  CWizard97 sheet(host, services);
  host.attach(sheet);
  TargetKey& key = sheet.targetKey;
  key.FindKeys();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!key.isUsbKey[letter - 'A'])
      continue;
    key.Open(letter);
    const uint32_t size = key.SizeMB();
    if (!Platform::isKeySizeMB(size))
      continue;
    session.console.out(session.text(CliText::ListKey, letter, static_cast<unsigned>(size), labelOf(letter).c_str(),
                                     deviceOf(letter).c_str()));
  }
  key.Close();
  SourceMedia& source = sheet.source;
  source.FindDrives();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!source.isOpticalDrive[letter - 'A'])
      continue;
    source.SelectDrive(letter);
    const std::string label = source.VolumeName();
    session.console.out(
        session.text(CliText::ListDrive, letter, label.empty() ? "-" : label.c_str(), deviceOf(letter).c_str()));
  }
  return 0;
}
