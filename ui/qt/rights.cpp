#include "ui/qt/rights.h"

#include <unistd.h>

#include "ui/qt/qt_wizard_host.h"
#include "wizard/string_table.h"

bool runsAsRoot() { return geteuid() == 0; }

bool checkRights(QtWizardHost& host, bool privileged) {
  if (privileged)
    return true;
  const char* text = StringTable::text(NeedsRootText, host.language());
  host.showMessage(text ? text : "", MessageIcon::Error, MessageButtons::Ok);
  return false;
}
