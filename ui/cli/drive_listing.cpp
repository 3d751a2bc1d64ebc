/*
 * Runs the sheet's own key and drive scans without showing a page, then prints what they found,
 * keys before optical drives. The host is attached to the sheet before the first scan. A device or
 * label that is missing is printed as "-".
 */
#include "ui/cli/drive_listing.h"

#include "platform/drive_table.h"
#include "platform/volumes.h"
#include "ui/cli/cli_wizard_host.h"
#include "wizard/usable_keys.h"

namespace {

// The device behind a letter where the system names one (a Linux node or
// image), else "-".
std::string deviceOf(char letter) {
  std::string device;
  return Platform::driveDevice(letter, device) ? device : "-";
}

std::string labelOf(char letter) {
  // A drive root such as "E:\", ended by hand because it is put together from single characters.
  const char root[] = {letter, ':', '\\', '\0'};
  std::string label;
  return Platform::volumeLabel(root, label) && !label.empty() ? label : "-";
}

} // namespace

std::string keyListing(CliSession& session, const TargetKey& key) {
  std::string lines;
  for (const UsableKey& usable : UsableKeys(key))
    lines += session.text(CliText::ListKey, usable.letter, static_cast<unsigned>(usable.sizeMB),
                          labelOf(usable.letter).c_str(), deviceOf(usable.letter).c_str());
  return lines;
}

int listDrives(CliSession& session, const WizardServices& services) {
  CliWizardHost host(session);
  CWizard97 sheet(host, services);
  host.attach(sheet);
  sheet.targetKey.FindKeys();
  session.console.out(keyListing(session, sheet.targetKey));
  SourceMedia& source = sheet.source;
  source.FindDrives();
  // The flags are indexed from A, so drive E is looked up at 4.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!source.isOpticalDrive[letter - 'A'])
      continue;
    // VolumeName takes no letter and speaks of the selected drive, so the selection comes first.
    source.SelectDrive(letter);
    const std::string label = source.VolumeName();
    session.console.out(
        session.text(CliText::ListDrive, letter, label.empty() ? "-" : label.c_str(), deviceOf(letter).c_str()));
  }
  return 0;
}
