#pragma once
// The wizard as a window: the platform's property-sheet control in wizard
// mode, its pages made from the dialog resources of the user's language. The
// wizard core decides every step; this sheet turns the control's
// notifications into the core's presses and shows what the core says.

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/win32/dialog_page_controls.h"
#include "ui/win32/property_pages.h"
#include "ui/win32/transfer_progress_bar.h"
#include "wizard/wizard97.h"
#include "wizard/wizard_host.h"

namespace Win32Host {

class CWizard97 : public WizardHost {
public:
  // The language of the dialogs and messages: Japanese on a Japanese
  // system, English otherwise, as the resource loader would pick.
  static UiLanguage SystemLanguage();

  CWizard97(const WizardServices& services, UiLanguage language);
  ~CWizard97() override;
  CWizard97(const CWizard97&) = delete;
  CWizard97& operator=(const CWizard97&) = delete;

  // Makes the modeless sheet and shows its first page; false when the
  // window could not be made.
  bool Create();
  // Runs the message loop until the sheet is gone; returns the exit code.
  int Run();

  HWND Window() const { return window_; }
  ::CWizard97& Wizard() { return *wizard_; }
  // The progress bar under the animation, once the format/copy page exists.
  const TransferProgressBar* ProgressBar() const { return progressBar_.get(); }

  // Where the page windows' notifications go.
  void OnWizardNext() { wizard_->PressNext(); }
  void OnWizardBack() { wizard_->PressBack(); }
  void OnWizardFinish() { wizard_->PressFinish(); }
  void OnQueryCancel() { wizard_->PressCancel(); }
  void OnClicked(int32_t control) { wizard_->Click(control); }

  // WizardHost.
  UiLanguage language() override { return language_; }
  PageControls& pageControls(int32_t templateNumber) override;
  void pageShown(int32_t templateNumber) override;
  void buttonsChanged(const SheetButtons& buttons) override;
  void wizardClosed(int exitCode) override;
  void postCloseRequest() override;
  MessageAnswer showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const char* caption) override;
  void showSystemMessage(int systemError) override;
  void setBusyCursor(bool busy) override;
  bool dispatchOnePendingMessage() override;
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override;
  bool browseForFile(const FileBrowserRequest& request, std::string& path) override;
  bool startReadmeViewer(const std::string& path, int& systemError) override;
  void transferProgress(const TransferProgress& progress) override;

protected:
  void endProcessNow(int exitCode) override;

private:
  static int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam);
  static LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  void ShowPage(int index);
  void Dispatch(MSG& message);

  UiLanguage language_;
  std::wstring title_;
  std::vector<CDKPropertyPage> pages_;
  std::map<int32_t, std::unique_ptr<DialogPageControls>> controls_;
  std::unique_ptr<TransferProgressBar> progressBar_;
  std::unique_ptr<::CWizard97> wizard_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::atomic<int> busy_{0};
  bool closed_ = false;
  int exitCode_ = 0;
};

} // namespace Win32Host
