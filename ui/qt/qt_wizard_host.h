#pragma once
// The wizard's window on Qt: the pages stacked in one dialog with the
// wizard's Back, Next, Finish and Cancel buttons below them, message boxes,
// the busy cursor, the "*.iso" file browser, the readme opened with the
// desktop's viewer, and a progress bar while the content goes to the key.
// The core decides every step; this window only shows what it is told and
// passes on what the user does.

#include <QDialog>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ui/qt/dialog_units.h"
#include "ui/qt/qt_page.h"
#include "ui/qt/qt_worker.h"
#include "wizard/wizard97.h"
#include "wizard/wizard_host.h"

class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTranslator;

// How the process ends where it must not really end (in tests): thrown by
// an override of `endProcessNow`, caught where the user's action began. An
// action taken while the wizard waits for the transfer (Cancel, confirmed)
// is one such beginning: the end is recorded there, and the wait, which
// looks for it after each message, ends with it.
struct ProcessEnd {
  int exitCode;
};

class QtWizardHost : public WizardHost {
public:
  explicit QtWizardHost(UiLanguage language);
  ~QtWizardHost() override;

  void attach(CWizard97& sheet);
  QDialog& window();

  // The user's actions; the buttons and the window call these. `create`
  // shows the first page.
  void create();
  void next();
  void back();
  void finish();
  void cancel();
  void closeBox();
  void click(int32_t control);
  // The program must end: its session ends, or the system asked it to. A
  // cancel already confirmed, whatever the wizard is doing.
  void endAsked();

  // What the window shows.
  QtPage* page(int32_t templateNumber) const;
  QPushButton& backButton() const { return *back_; }
  QPushButton& nextButton() const { return *next_; }
  QPushButton& finishButton() const { return *finish_; }
  QPushButton& cancelButton() const { return *cancel_; }
  QProgressBar& progressBar() const { return *progress_; }
  int busyCount() const { return busy_; }
  // The title of the program, the caption of its window before a page shows.
  QString title() const;
  // The caption of its message boxes: the base name of the program file,
  // as the string table names no title.
  static QString messageCaption();
  std::optional<int> closedWith() const { return closedWith_; }
  std::optional<int> ended() const { return ended_; }

  // Told when the wizard has closed normally, with the exit code.
  std::function<void(int)> onClosed;

  // WizardHost.
  UiLanguage language() override { return language_; }
  PageControls& pageControls(int32_t templateNumber) override;
  void pageShown(int32_t templateNumber) override;
  void buttonsChanged(const SheetButtons& buttons) override;
  void wizardClosed(int exitCode) override;
  void postCloseRequest() override;
  MessageAnswer showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const char* caption = nullptr) override;
  void showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                              MessageIcon icon) override;
  void showSystemMessage(int systemError) override;
  void setBusyCursor(bool busy) override;
  bool dispatchOnePendingMessage() override;
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override;
  bool browseForFile(const FileBrowserRequest& request, std::string& path) override;
  bool startReadmeViewer(const std::string& path, int& systemError) override;
  void transferProgress(const TransferProgress& progress) override;

protected:
  // Unmounts what the program mounted and ends the process.
  void endProcessNow(int exitCode) override;

private:
  class Window;
  MessageAnswer showBox(const std::string& text, const std::vector<std::string>& details, MessageIcon icon,
                        MessageButtons buttons, const char* caption);
  void act(const std::function<void()>& action);
  QtPage& pageOf(int32_t templateNumber);
  void placeProgressBar(QtPage& page);

  UiLanguage language_;
  QFont font_;
  DialogUnits units_;
  CWizard97* sheet_ = nullptr;
  GuiRequests requests_;
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<Window> window_;
  QStackedWidget* stack_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* finish_;
  QPushButton* cancel_;
  QProgressBar* progress_;
  // Looks for the system's request to end, which a signal handler can only
  // note: also while the transfer is waited for, as that handles events.
  QTimer* endWatch_;
  std::map<int32_t, QtPage*> pages_;
  std::atomic<int> busy_{0};
  std::optional<int> closedWith_;
  std::optional<int> ended_;
};

// The language of the dialogs and messages: Japanese where the system's
// language is, English elsewhere, as the licence file is chosen.
UiLanguage systemUiLanguage();
