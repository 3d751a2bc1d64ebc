#pragma once
// The first page: a picture. Leaving it looks for the USB keys.

#include "wizard/dk_property_page.h"

class CSplashPage : public CExteriorPropertyPage {
public:
  CSplashPage();
  bool OnSetActive() override;
  int32_t OnWizardNext() override;
};
