// Making the key when Next is pressed on the format/copy page: for a new key
// the format and the boot loader, then the boot menu's files where the source
// shares a key with others, then the transfer of the content, and last the
// image's entry in the menu. The work runs on two workers, one after the
// other; this thread drives the steps and, while the transfer runs, keeps
// the window alive so that Cancel works.
//
// The entry comes last so that an add cut short (a cancel, a signal, a
// pulled key) leaves the key's menu as it was: the images already on the key
// boot as before, and the next add of the same image replaces the folder no
// entry leads to.
#include "wizard/format.h"

#include <atomic>
#include <chrono>

#include "common/base/printable_text.h"
#include "platform/system_error.h"
#include "transfer/transfer_driver.h"
#include "wizard/wizard97.h"

namespace {

// How often the bytes on the key are measured while a creation script runs.
constexpr auto DriveMeasureInterval = std::chrono::milliseconds(250);
// How long a cancel waits for the transfer to reach a safe point. A file is
// written in steps of a few megabytes, so this is plenty; a key whose
// writes hang (pulled out mid-write) must not hold the end for ever.
constexpr uint32_t StopWaitMilliseconds = 20000;

} // namespace

int32_t CFormat::OnWizardNext() {
  CWizard97& sheet = Sheet();
  WizardHost& host = sheet.Host();
  // Asked before anything is touched; a No leaves the page as it was.
  if (!LargeKeyConfirmed())
    return -1;
  sheet.SetButtons(0);
  sheet.EnableBackNext(false);
  sheet.EnableCancel(false);
  host.setBusyCursor(true);

  if (sheet.taskMode == CreateKey)
    FormatKey();
  else
    TakeKeyForAdding();

  copyInProgress = true;
  sheet.EnableCancel(true);
  PrepareBootMenu();
  BeginStep(CreationStep::Copying, Text::Copying);
  Controls().openClip(Control::Animation, Resource::CopyClip);
  Controls().playClip(Control::Animation);
  TransferContent();
  Controls().stopClip(Control::Animation);
  Controls().closeClip(Control::Animation);
  AddToBootMenu();
  KeyWritesSettled();
  copyInProgress = false;

  sheet.Push(Page::FormatCopy);
  sheet.EnableBackNext(true);
  sheet.SetButtons(CWizard97::Back | CWizard97::Next);
  host.setBusyCursor(false);
  return Page::Complete;
}

void CFormat::BeginStep(CreationStep step, uint32_t text) {
  Controls().setText(Control::Status, Sheet().Text(text));
  Sheet().Host().creationStepBegan(step);
}

void CFormat::FormatKey() {
  CWizard97& sheet = Sheet();
  WizardHost& host = sheet.Host();
  TargetKey& key = sheet.targetKey;
  BeginStep(CreationStep::Formatting, Text::Formatting);
  key.Reopen();
  key.Close();
  // This thread waits without handling anything: nothing may touch the key
  // while it is formatted.
  host.startWorker([&sheet, &host, &key] {
        // A key for several images has its label in each image's menu entry.
        const SourceMedia& source = sheet.source;
        if (!key.Format(source.multiboot_support ? std::string() : source.volume_label)) {
          if (key.formatFailure.empty())
            sheet.Message(Text::FormatFailed, MessageIcon::Error);
          else
            sheet.MessageWithDetails(Text::FormatFailed, {key.formatFailure}, MessageIcon::Error);
          host.endProcess(-1);
        }
      })
      ->wait();
  key.Reopen();
  key.Close();

  BeginStep(CreationStep::MakingBootable, Text::MakingBootable);
  // A key without its boot loaders does not start: it must not be called
  // made. What the installer said is shown with its failure, and only then.
  if (!key.InstallBootLoaders())
    BootStepFailed();
}

void CFormat::TakeKeyForAdding() {
  CWizard97& sheet = Sheet();
  TargetKey& key = sheet.targetKey;
  std::string why;
  if (!key.StillWritable(why))
    KeyNoLongerWritable(why);
  // The selection let a folder of the image's name through only where no
  // entry of the menu leads to it: an earlier add of this image that was
  // cut short. Its files may be half written; they are written anew.
  const std::string& directory = sheet.source.multiboot_directory;
  if (key.HasImageDirectory(directory) && !key.HasBootMenuEntry(directory) && !key.RemoveImageDirectory(directory))
    BootStepFailed();
}

void CFormat::PrepareBootMenu() {
  CWizard97& sheet = Sheet();
  TargetKey& key = sheet.targetKey;
  if (!sheet.source.multiboot_support)
    return;
  if (sheet.taskMode == CreateKey) {
    if (!key.InstallBootMenus())
      BootStepFailed();
    return;
  }
  // A key made before it had a boot path (UEFI) gets it with its new image.
  if (!key.MendBootPaths())
    BootStepFailed();
  if (!key.skippedMenuLines.empty()) {
    std::vector<std::string> lines;
    for (const std::string& line : key.skippedMenuLines)
      lines.push_back(Common::printableText(line.data(), line.size()));
    sheet.MessageWithDetails(Text::MenuLinesSkipped, lines, MessageIcon::Information);
  }
}

void CFormat::AddToBootMenu() {
  CWizard97& sheet = Sheet();
  TargetKey& key = sheet.targetKey;
  const SourceMedia& source = sheet.source;
  if (!source.multiboot_support)
    return;
  // The key is held to the same rule as at the start: a disk that stopped
  // being a key meanwhile gets no entry.
  std::string why;
  if (sheet.taskMode == AddImage && !key.StillWritable(why))
    KeyNoLongerWritable(why);
  if (!key.AddBootMenuEntry(source.multiboot_directory, source.title, source.multiboot_config_filename, sheet.taskMode,
                            source.timeout_value))
    BootStepFailed();
}

void CFormat::KeyWritesSettled() {
  CWizard97& sheet = Sheet();
  if (sheet.Services().volumes.Flushed(sheet.targetKey.Letter()))
    return;
  const int error = Platform::lastSystemError();
  sheet.Host().showSystemMessage(error);
  sheet.Message(Text::CopyInterrupted, MessageIcon::Error);
  sheet.Host().endProcess(-1);
}

void CFormat::BootStepFailed() {
  CWizard97& sheet = Sheet();
  sheet.MessageWithDetails(Text::CopyInterrupted, sheet.targetKey.BootStepFailureDetails(), MessageIcon::Error);
  sheet.Host().endProcess(-1);
}

void CFormat::KeyNoLongerWritable(const std::string& why) {
  CWizard97& sheet = Sheet();
  sheet.MessageTextWithDetails(sheet.Format(Text::KeyNoLongerWritable, sheet.targetKey.Letter()), {why},
                               MessageIcon::Error);
  sheet.Host().endProcess(-1);
}

void CFormat::TransferContent() {
  CWizard97& sheet = Sheet();
  TransferDriver driver(sheet.source, sheet.ForTransfer(), sheet.Services().scripts, sheet.Services().volumes);
  const char letter = sheet.targetKey.Letter();
  std::unique_ptr<WorkerThread> worker = sheet.Host().startWorker([&driver, letter] { driver.Transfer(letter, true); });
  transfer_ = &driver;
  transferWorker_ = worker.get();
  WatchTransfer(driver, *worker);
  transfer_ = nullptr;
  transferWorker_ = nullptr;
}

// Waits for the transfer a millisecond at a time, handling one of the
// window's messages between waits, and tells the host how far it has come.
void CFormat::WatchTransfer(TransferDriver& driver, WorkerThread& worker) {
  WizardHost& host = Sheet().Host();
  TransferProgress reported;
  auto lastMeasure = std::chrono::steady_clock::now() - DriveMeasureInterval;
  auto report = [&](bool force) {
    // A CD/DVD's progress is a measurement of the key: not every millisecond.
    const auto now = std::chrono::steady_clock::now();
    if (!force && reported.kind == TransferProgress::Kind::Drive && now - lastMeasure < DriveMeasureInterval)
      return;
    lastMeasure = now;
    const TransferProgress progress = driver.Progress();
    if (progress == reported)
      return;
    reported = progress;
    host.transferProgress(progress);
  };
  while (!worker.waitFor(1)) {
    report(false);
    host.dispatchOnePendingMessage();
  }
  report(true);
}

bool CFormat::OnCancel() {
  CWizard97& sheet = Sheet();
  WizardHost& host = sheet.Host();
  if (!copyInProgress)
    host.endProcess(-1);
  Controls().stopClip(Control::Animation);
  if (!sheet.CancelConfirmed()) {
    const MessageAnswer answer = sheet.Message(Text::StillCopying, MessageIcon::Warning, MessageButtons::YesNoCancel);
    if (answer != MessageAnswer::Yes) {
      // The transfer goes on, and so does the wizard.
      Controls().playClip(Control::Animation);
      return false;
    }
  }
  StopTransfer();
  host.endProcess(-1);
}

// What the program mounted goes with it: the transfer must first be between
// two files, or a file would be cut off open on the key.
void CFormat::StopTransfer() {
  CWizard97& sheet = Sheet();
  if (transfer_)
    transfer_->Stop();
  // A creation script and what it started would go on writing to the key
  // after the program has gone.
  if (!sheet.source.isImage)
    sheet.Services().scripts.killTree(std::atomic_ref<uint32_t>(sheet.source.scriptProcessId).load());
  if (transferWorker_)
    transferWorker_->waitFor(StopWaitMilliseconds);
}
