#pragma once
// One key made the way the wizard makes it: the sheet walked from the
// splash page to Finish, each page answered from the options instead of
// clicks. The wizard's checks and messages decide; the run only reports.

#include "ui/cli/cli_session.h"
#include "wizard/wizard97.h"

// True when the key was made: the complete page reached and Finish pressed.
// A fatal path ends the process through the session instead of returning.
bool makeKey(CliSession& session, const WizardServices& services, char keyLetter);
