#pragma once
// The program formats disks and installs a boot loader, so it runs as root,
// as the Windows program runs elevated. Without the rights it says so once.

#include <cstdint>

class QtWizardHost;

// The message that says the program needs root, in the string table.
constexpr uint32_t NeedsRootText = 190;

// Whether the process has the rights it needs.
bool runsAsRoot();
// Without `privileged`: shows the message and returns false.
bool checkRights(QtWizardHost& host, bool privileged);
