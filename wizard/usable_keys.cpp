#include "wizard/usable_keys.h"

#include "devices/target_key.h"

std::vector<UsableKey> UsableKeys(TargetKey& key) {
  std::vector<UsableKey> usable;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!key.isUsbKey[letter - 'A'])
      continue;
    key.Open(letter);
    const uint32_t size = key.SizeMB();
    if (!key.IsUsableKey())
      continue;
    usable.push_back({letter, size});
  }
  return usable;
}
