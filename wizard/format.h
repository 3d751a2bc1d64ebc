#pragma once
// The format/copy page: names the product about to be written and, on Next,
// makes the key (the creation sequence). Its cancel handler decides what a
// cancel does once the key may have been touched.

#include <cstdint>
#include <string>

#include "wizard/dk_property_page.h"

class TransferDriver;
class WorkerThread;

class CFormat : public CInteriorPropertyPage {
public:
  CFormat();
  bool OnInitDialog() override;
  bool OnSetActive() override;
  int32_t OnWizardNext() override;
  bool OnCancel() override;

  // From the end of the format and boot-loader steps until the transfer
  // has ended: a cancel then asks before it ends the program.
  bool copyInProgress;

private:
  std::string KeyLine();
  void FormatKey();
  void PrepareBootMenu();
  void TransferContent();
  void WatchTransfer(TransferDriver& driver, WorkerThread& worker);
};
