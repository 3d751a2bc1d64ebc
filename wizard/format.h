#pragma once
// The format/copy page: names the product about to be written and, on Next,
// makes the key (the creation sequence). Its cancel handler decides what a
// cancel does once the key may have been touched.

#include <cstdint>
#include <string>

#include "wizard/dk_property_page.h"
#include "wizard/wizard_host.h"

class CWizard97;
class TransferDriver;

// The question the format/copy page asks before a large key is written,
// about the sheet's selected key; empty when the key is not large. The
// command line, which answers from its options, shows the same text.
std::string LargeKeyQuestion(CWizard97& sheet);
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
  // The person's Yes to a key that only its removable media made one; true
  // for every other key, which was never in question.
  bool LargeKeyConfirmed();
  void FormatKey();
  // An image added to a key made for several: the key must still be one we
  // may write, and what an add cut short left of the same image goes.
  void TakeKeyForAdding();
  void PrepareBootMenu();
  void TransferContent();
  // The image's menu entry, once its content is whole on the key.
  void AddToBootMenu();
  // Whatever the run wrote is on the key before it is called made: a key
  // pulled out keeps its files in the system's cache, as if written, until
  // they are written back and fail. A failure is the system's reason, then
  // message 177 and the end.
  void KeyWritesSettled();
  // A boot step that could not write the key: message 177 with where it
  // stopped, then the end.
  [[noreturn]] void BootStepFailed();
  // The key stopped being one we may write: what the check said, then the
  // end.
  [[noreturn]] void KeyNoLongerWritable(const std::string& why);
  void WatchTransfer(TransferDriver& driver, WorkerThread& worker);
  void StopTransfer();

  // The transfer running now and its worker, for a cancel to stop.
  TransferDriver* transfer_ = nullptr;
  WorkerThread* transferWorker_ = nullptr;
};
