#pragma once
// The USB keys a key can be made on, from the key's last scan: those whose
// disk the key rule takes (platform/key_policy.h). The page's list and the
// command line's listing both come from here, so they never disagree.

#include <cstdint>
#include <vector>

class TargetKey;

struct UsableKey {
  char letter;
  uint32_t sizeMB;
};

// In letter order. Opens each key found to measure it; the last one opened
// stays selected.
std::vector<UsableKey> UsableKeys(TargetKey& key);
