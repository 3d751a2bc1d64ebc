/*
 * Lets a privileged caller pass; otherwise picks one text by the launcher's reason, prints it,
 * shows it in a box and returns false.
 */
#include "ui/qt/rights.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ui/qt/qt_wizard_host.h"
#include "wizard/string_table.h"

bool runsAsRoot() { return geteuid() == 0; }

const char* launcherRightsReason() { return std::getenv("TARNWICK_RIGHTS"); }

bool checkRights(QtWizardHost& host, bool privileged, const char* reason) {
  if (privileged)
    return true;
  // A null or unrecognised reason keeps this general text.
  uint32_t number = NeedsRootText;
  if (reason && std::strcmp(reason, "no-pkexec") == 0)
    number = NoPkexecText;
  else if (reason && std::strcmp(reason, "not-granted") == 0)
    number = RightsNotGrantedText;
  const char* text = StringTable::text(number, host.language());
  // A terminal that started the launcher shows it too.
  std::fprintf(stderr, "tarnwick: %s\n", text ? text : "");
  host.showMessage(text ? text : "", MessageIcon::Error, MessageButtons::Ok);
  return false;
}
