/*
 * Default navigation through the sheet's shared history: Next pushes this page's number and Back
 * returns the number popped. Both dereference the sheet pointer, so Attach must come first.
 */
#include "wizard/dk_property_page.h"

#include "wizard/wizard97.h"

CDKPropertyPage::CDKPropertyPage(int32_t templateNumber)
    : templateNumber_(templateNumber), sheet_(nullptr), controls_(nullptr) {}

void CDKPropertyPage::Attach(CWizard97& sheet, PageControls& controls) {
  sheet_ = &sheet;
  controls_ = &controls;
}

int32_t CDKPropertyPage::OnWizardNext() {
  Sheet().Push(templateNumber_);
  return Target::NextInOrder;
}

int32_t CDKPropertyPage::OnWizardBack() { return Sheet().Pop(); }
