#include "devices/target_key.h"

#include <atomic>

namespace {

// The key whose Format is inside the service, the only one the service's
// callback may reach. Format registers itself for the duration of the call,
// so a notice can never reach a key that is gone or that is not formatting.
std::atomic<TargetKey*> formattingKey{nullptr};

} // namespace

bool TargetKey::Format(const std::string& label) {
  Reopen();
  readFirstSectors();
  // No handle of ours may stay open on the key while it is formatted.
  Close();

  const char root[] = {selectedLetter, ':', '\\', '\0'};
  formatFailed = 0;
  TargetKey* none = nullptr;
  if (!formatEntry || !letterSelected()) {
    formatFailed = 1;
  } else if (!formattingKey.compare_exchange_strong(none, this)) {
    // Another key's format is running: the callback could not tell whose
    // notice it carries.
    formatFailed = 1;
  } else {
    formatEntry->formatFat32(root, label.c_str(), &TargetKey::FormatCallback);
    formattingKey.store(nullptr);
  }
  bool formatted = formatFailed == 0;
  formatFailure = formatted || !formatEntry ? std::string() : formatEntry->failureReason();

  Reopen();
  readFirstSectors();
  Close();
  return formatted;
}

bool TargetKey::FormatCallback(int command, uint32_t, void* info) {
  if (command != Platform::formatDoneCommand)
    return true;
  TargetKey* key = formattingKey.load();
  // An end notice without its outcome byte cannot say success.
  if (key && (!info || *static_cast<const unsigned char*>(info) == 0))
    key->formatFailed = 1;
  return true;
}
