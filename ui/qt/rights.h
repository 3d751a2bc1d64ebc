#pragma once
// The program formats disks and installs a boot loader, so it runs as root,
// as the Windows program runs elevated. Without the rights it says so once.
// Started from the desktop, the launcher asks for them through pkexec; where
// that cannot be done it starts the program as the user, telling it why in
// TARNWICK_RIGHTS, so that the message says what to do.

#include <cstdint>

class QtWizardHost;

// The message that says the program needs root, in the string table.
constexpr uint32_t NeedsRootText = 190;
// The launcher found no pkexec (TARNWICK_RIGHTS=no-pkexec).
constexpr uint32_t NoPkexecText = 274;
// pkexec did not grant the rights: no authentication agent, or refused
// (TARNWICK_RIGHTS=not-granted).
constexpr uint32_t RightsNotGrantedText = 275;

// Whether the process has the rights it needs.
bool runsAsRoot();
// What the launcher said of the rights, or null.
const char* launcherRightsReason();
// Without `privileged`: shows the message for the launcher's `reason`
// (null when the program was started otherwise), also on standard error,
// and returns false.
bool checkRights(QtWizardHost& host, bool privileged, const char* reason = nullptr);
