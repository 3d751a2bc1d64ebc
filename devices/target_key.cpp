/*
 * Ties a key's lifetime to its services: construction builds the boot paths and prepares the
 * format service, and destruction closes the key before releasing that service.
 */
#include "devices/target_key.h"

#include "platform/ascii.h"

TargetKey::TargetKey(Devices::KeyHost& host) : TargetKey(Devices::systemKeyPlatform(), host) {}

TargetKey::TargetKey(const Devices::KeyPlatform& platform, Devices::KeyHost& host)
    : isUsbKey{}, diskNumber{}, formatEntry(nullptr), selectedLetter('\0'), formatFailed(0), geometry{}, traits{},
      volumeHandle(Platform::invalidDeviceHandle), diskHandle(Platform::invalidDeviceHandle), platform_(platform),
      host_(host), paths_(Devices::makeBootPaths(*this)) {
  // When prepare fails, formatEntry stays null and the destructor skips release.
  if (platform_.format.prepare())
    formatEntry = &platform_.format;
}

TargetKey::~TargetKey() {
  Close();
  if (formatEntry)
    formatEntry->release();
}

char TargetKey::Letter() const { return selectedLetter; }

bool TargetKey::letterIndex(char letter, int& index) {
  if (!Ascii::isLetter(letter))
    return false;
  // 'e' and 'E' both give 4; for a non-letter, index is left unchanged.
  index = Ascii::toUpper(letter) - 'A';
  return true;
}

bool TargetKey::letterSelected() const {
  int index = 0;
  return letterIndex(selectedLetter, index);
}
