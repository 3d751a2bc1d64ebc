#include "devices/target_key.h"

bool TargetKey::Format(const std::string& label) {
  Reopen();
  readFirstSectors();
  // No handle of ours may stay open on the key while it is formatted.
  Close();

  const char root[] = {selectedLetter, ':', '\\', '\0'};
  formatFailed = 0;
  formatFailure.clear();
  if (!formatEntry || !letterSelected()) {
    formatFailed = 1;
  } else {
    // The first end that says failure decides; a later one does not undo it.
    formatEntry->quickFormatFat32(root, label.c_str(), [this](const Platform::FormatEvent& event) {
      if (event.kind != Platform::FormatEvent::Kind::Done || event.succeeded || formatFailed)
        return;
      formatFailed = 1;
      formatFailure = event.reason;
    });
  }

  Reopen();
  readFirstSectors();
  Close();
  return formatFailed == 0;
}
