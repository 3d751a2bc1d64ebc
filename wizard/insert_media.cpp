#include "wizard/insert_media.h"

#include "wizard/wizard97.h"

CInsertMedia::CInsertMedia() : CInteriorPropertyPage(Page::InsertMedia) {}

bool CInsertMedia::OnInitDialog() {
  Controls().makeBold(Control::Caution);
  return true;
}

bool CInsertMedia::OnSetActive() {
  // Adding an image leaves what the key holds: nothing to warn of.
  Controls().setVisible(Control::Caution, Sheet().taskMode == CreateKey);
  return true;
}

int32_t CInsertMedia::OnWizardNext() {
  Sheet().Push(Page::InsertMedia);
  return Page::SelectMedia;
}
