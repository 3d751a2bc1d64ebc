/*
 * Lists, from A to Z, the drives marked as USB keys whose measurement says they are usable, with
 * their sizes.
 */
#include "wizard/usable_keys.h"

#include "devices/target_key.h"

std::vector<UsableKey> UsableKeys(const TargetKey& key) {
  std::vector<UsableKey> usable;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!key.isUsbKey[letter - 'A'])
      continue;
    const TargetKey::KeyMeasure measured = key.Measure(letter);
    if (measured.usable)
      usable.push_back({letter, measured.sizeMB});
  }
  return usable;
}
