#pragma once
// The select-media page: the source (a CD/DVD drive or an ISO image file)
// and the target USB key, each from a list that can be scanned again. Next
// runs the selection rules.

#include <string>

#include "wizard/dk_property_page.h"

class CFindKey : public CInteriorPropertyPage {
public:
  CFindKey();
  bool OnInitDialog() override;
  void OnClicked(int32_t control) override;
  int32_t OnWizardNext() override;

private:
  void FillKeyList();
  void FillSourceList();
  void UseSource(bool drive);
  void BrowseForImage();
  // The checks, in order; the first that fails shows its message.
  int32_t CheckSelection();
  // The source's part of the checks; false after a message.
  bool CheckDriveSource();
  bool CheckImageSource();
  bool CheckImageContent();
  bool CheckKey();
  void Stop(uint32_t message);
  // The drive letter an entry of a list begins with; NUL when none is
  // selected.
  char SelectedLetter(int32_t list);
};
