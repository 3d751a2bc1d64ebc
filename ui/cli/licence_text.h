#pragma once
// The licence the licence page shows, printed: the file beside the program
// in the chosen language, in UTF-8 as the wizard reads it (CEula).

#include <string>

#include "ui/cli/cli_session.h"
#include "wizard/wizard97.h"

int printLicence(CliSession& session, const WizardServices& services);
