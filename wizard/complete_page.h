#pragma once
// The last page: the key is made; Finish may open the source's readme.

#include <cstdint>

#include "wizard/dk_property_page.h"

class CCompletePage : public CExteriorPropertyPage {
public:
  CCompletePage();
  bool OnSetActive() override;
  int32_t OnWizardBack() override;
  bool OnWizardFinish() override;
};
