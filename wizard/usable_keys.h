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

// In letter order. Each key found is measured without selecting it: the
// key's selection stays as it was.
std::vector<UsableKey> UsableKeys(const TargetKey& key);
