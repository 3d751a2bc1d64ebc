#pragma once
// The task page: a new key, or one more image on a key made for several.

#include "wizard/dk_property_page.h"

class CTask : public CInteriorPropertyPage {
public:
  CTask();
  bool OnInitDialog() override;
  void OnClicked(int32_t control) override;
  int32_t OnWizardNext() override;
};
