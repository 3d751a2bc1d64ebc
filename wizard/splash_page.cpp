/*
 * Offers only Next on the opening page and scans for keys as it is left.
 */
#include "wizard/splash_page.h"

#include "devices/busy_cursor.h"
#include "wizard/wizard97.h"

CSplashPage::CSplashPage() : CExteriorPropertyPage(Page::Splash) {}

bool CSplashPage::OnSetActive() {
  Sheet().SetButtons(CWizard97::Next);
  return true;
}

int32_t CSplashPage::OnWizardNext() {
  {
    // The block destroys the busy cursor before the base class answers.
    BusyCursor busy(Sheet().Host());
    Sheet().targetKey.FindKeys();
    Sheet().SetButtons(CWizard97::Back | CWizard97::Next);
  }
  return CExteriorPropertyPage::OnWizardNext();
}
