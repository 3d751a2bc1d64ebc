#pragma once
// What the select-media page would offer: the USB keys in its size range
// and the CD/DVD drives, one line each on standard output, found by the
// same scans the page runs.

#include "ui/cli/cli_session.h"
#include "wizard/wizard97.h"

// One line for each key the page offers, from the key's last scan, in the
// form `list` prints; the key is closed afterwards.
std::string keyListing(CliSession& session, const TargetKey& key);

int listDrives(CliSession& session, const WizardServices& services);
