#pragma once
// The licence page: the licence text beside the program, in the system's
// language, which must be agreed to before Next is offered.

#include <string>

#include "wizard/dk_property_page.h"

class CEula : public CInteriorPropertyPage {
public:
  CEula();
  bool OnInitDialog() override;
  bool OnSetActive() override;
  void OnClicked(int32_t control) override;
  int32_t OnWizardNext() override;

  // The licence file for a language suffix ("en" or "ja").
  static std::string LicencePath(const char* language);
  // The text of a licence file as UTF-8, the one reading every host shows.
  // The files are kept in the code page Windows shows them in: Japanese
  // (932) for "ja", Western (1252) for the others.
  static std::string LicenceText(const std::string& bytes, const char* language);
};
