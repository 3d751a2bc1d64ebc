#pragma once
// The insert-media page: what the utility needs, and for a new key the
// warning that it wipes the key.

#include "wizard/dk_property_page.h"

class CInsertMedia : public CInteriorPropertyPage {
public:
  CInsertMedia();
  bool OnInitDialog() override;
  bool OnSetActive() override;
  int32_t OnWizardNext() override;
};
