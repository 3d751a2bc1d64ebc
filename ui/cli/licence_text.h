#pragma once
// The licence the licence page shows, printed: the file beside the program
// in the chosen language. The Japanese file is in code page 932 and is
// printed as UTF-8.

#include <string>

#include "ui/cli/cli_session.h"
#include "wizard/wizard97.h"

int printLicence(CliSession& session, const WizardServices& services);
