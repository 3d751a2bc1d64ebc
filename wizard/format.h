#pragma once
// The format/copy page: names the product about to be written and, on Next,
// makes the key (the creation sequence). Its cancel handler decides what a
// cancel does once the key may have been touched.

#include <cstdint>
#include <string>

#include "wizard/dk_property_page.h"
#include "wizard/wizard_host.h"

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
  // Names the step on the status line and tells the host it has begun.
  void BeginStep(CreationStep step, uint32_t text);
  std::string KeyLine();
  void FormatKey();
  void PrepareBootMenu();
  void TransferContent();
  void WatchTransfer(TransferDriver& driver, WorkerThread& worker);
  void StopTransfer();

  // The transfer running now and its worker, for a cancel to stop.
  TransferDriver* transfer_ = nullptr;
  WorkerThread* transferWorker_ = nullptr;
};
