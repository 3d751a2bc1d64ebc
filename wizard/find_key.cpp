/*
 * Fills the lists of target keys and optical drives and switches the page between a drive and an
 * image file as source. Scans store their results in the sheet's targetKey and source, and the
 * lists are rebuilt from those, so each scan must run before its fill. The chosen drive letter is
 * not kept separately: it is read back from the text of the selected entry.
 */
#include "wizard/find_key.h"

#include <cstdio>

#include "platform/current_directory.h"
#include "devices/busy_cursor.h"
#include "wizard/usable_keys.h"
#include "wizard/wizard97.h"

CFindKey::CFindKey() : CInteriorPropertyPage(Page::SelectMedia) {}

bool CFindKey::OnInitDialog() {
  BusyCursor busy(Sheet().Host());
  Sheet().targetKey.FindKeys();
  FillKeyList();
  Sheet().source.FindDrives();
  FillSourceList();
  Controls().setChecked(Control::DriveSource, true);
  // Also clears the file radio button and disables the file controls, so the page starts in one
  // consistent state.
  UseSource(true);
  return true;
}

void CFindKey::OnClicked(int32_t control) {
  switch (control) {
  case Control::RescanSource: {
    BusyCursor busy(Sheet().Host());
    Sheet().source.FindDrives();
    FillSourceList();
    break;
  }
  case Control::RescanTarget: {
    BusyCursor busy(Sheet().Host());
    Sheet().targetKey.FindKeys();
    FillKeyList();
    break;
  }
  case Control::DriveSource:
    UseSource(true);
    break;
  case Control::FileSource:
    UseSource(false);
    break;
  case Control::Browse:
    BrowseForImage();
    break;
  default:
    break;
  }
}

void CFindKey::FillKeyList() {
  PageControls& controls = Controls();
  // Deleting from the end keeps the remaining indices valid; the same holds for the drive list.
  for (int i = controls.listCount(Control::KeyList) - 1; i >= 0; --i)
    controls.deleteListEntry(Control::KeyList, i);
  for (const UsableKey& key : UsableKeys(Sheet().targetKey)) {
    // Even a ten-digit size fits: "E: (4294967295 MB)" is 18 characters plus the NUL.
    char entry[32];
    std::snprintf(entry, sizeof entry, "%c: (%u MB)", key.letter, key.sizeMB);
    controls.addListEntry(Control::KeyList, entry);
  }
  // The first key is preselected; an empty list gets -1, which SelectedLetter turns into NUL.
  controls.select(Control::KeyList, controls.listCount(Control::KeyList) > 0 ? 0 : -1);
}

void CFindKey::FillSourceList() {
  PageControls& controls = Controls();
  for (int i = controls.listCount(Control::DriveList) - 1; i >= 0; --i)
    controls.deleteListEntry(Control::DriveList, i);
  SourceMedia& source = Sheet().source;
  // The last drive in letter order that holds a supported disc ends up
  // selected; without one, none is.
  controls.select(Control::DriveList, -1);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!source.isOpticalDrive[letter - 'A'])
      continue;
    // The volume name and the support test are asked of the selected drive, so this comes first.
    // The loop leaves the source on the last optical drive, which need not be the highlighted one;
    // CheckDriveSource therefore selects again on Next.
    source.SelectDrive(letter);
    const std::string entry = std::string(1, letter) + ": " + source.VolumeName();
    const int index = controls.addListEntry(Control::DriveList, entry);
    if (source.IsSupported())
      controls.select(Control::DriveList, index);
  }
}

// The drive list and its rescan, or the file box and its browser: the
// other pair is disabled. The key list stays usable either way.
void CFindKey::UseSource(bool drive) {
  PageControls& controls = Controls();
  controls.setChecked(drive ? Control::FileSource : Control::DriveSource, false);
  for (int32_t control : {Control::FileLabel, Control::ImagePath, Control::Browse})
    controls.setEnabled(control, !drive);
  for (int32_t control : {Control::DriveLabel, Control::DriveList, Control::RescanSource})
    controls.setEnabled(control, drive);
}

void CFindKey::BrowseForImage() {
  FileBrowserRequest request;
  request.initialDirectory = Platform::currentDirectory();
  request.filter = "*.iso|*.iso||";
  request.defaultExtension = ".iso";
  std::string chosen;
  // When the browser returns false, the path already in the box stays.
  if (Sheet().Host().browseForFile(request, chosen))
    Controls().setText(Control::ImagePath, chosen);
}

// Relies on both fill methods putting the letter first: "E: (3824 MB)" gives 'E'.
char CFindKey::SelectedLetter(int32_t list) {
  const int index = Controls().selection(list);
  if (index < 0)
    return '\0';
  const std::string entry = Controls().listEntry(list, index);
  return entry.empty() ? '\0' : entry[0];
}
