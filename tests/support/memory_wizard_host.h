#pragma once
// A wizard host that keeps everything in memory: the pages' controls made
// from their dialog templates, the buttons, the messages shown (answered as
// the test says), the busy cursor, posted requests and worker threads. It
// ends the process by throwing ProcessEnded, on whichever thread that
// happens; a worker's end reaches the thread that waits for it.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_ended.h"
#include "wizard/dialog_template.h"
#include "wizard/sorted_list.h"
#include "wizard/wizard97.h"
#include "wizard/wizard_host.h"

namespace TestSupport {

// One page's controls, as the dialog template makes them.
class MemoryControls : public SortedListControls {
public:
  enum class Clip { None, Opened, Playing, Stopped };
  struct State : SortedList {
    ControlKind kind;
    std::string text;
    // Every text the page set, in order.
    std::vector<std::string> textsSet;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool bold = false;
    Clip clip = Clip::None;
    int32_t clipResource = 0;
  };

  explicit MemoryControls(const DialogTemplate& dialog);

  // The control numbered `control`; a number the dialog does not have fails
  // the test, as it would leave a real page's control untouched.
  State& at(int32_t control);
  int repaints = 0;

  std::string text(int32_t control) override { return at(control).text; }
  void setText(int32_t control, const std::string& text) override {
    at(control).text = text;
    at(control).textsSet.push_back(text);
  }
  void showPlainText(int32_t control, const std::string& text) override { at(control).text = text; }
  void makeBold(int32_t control) override { at(control).bold = true; }
  bool checked(int32_t control) override { return at(control).checked; }
  void setChecked(int32_t control, bool checked) override { at(control).checked = checked; }
  void setEnabled(int32_t control, bool enabled) override { at(control).enabled = enabled; }
  void setVisible(int32_t control, bool visible) override { at(control).visible = visible; }
  void openClip(int32_t control, int32_t clipResource) override;
  void playClip(int32_t control) override { at(control).clip = Clip::Playing; }
  void stopClip(int32_t control) override { at(control).clip = Clip::Stopped; }
  void closeClip(int32_t control) override { at(control).clip = Clip::None; }
  void repaint() override { ++repaints; }

protected:
  SortedList& list(int32_t control) override { return at(control); }

private:
  std::map<int32_t, State> controls_;
};

struct ShownMessage {
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
  std::string caption; // empty: the application's title
  bool fromWorker;     // shown on a thread other than the sheet's
  std::vector<std::string> details = {};
};

class MemoryWizardHost : public WizardHost {
public:
  explicit MemoryWizardHost(UiLanguage language = UiLanguage::English);
  ~MemoryWizardHost() override;

  // The sheet that posted requests go to.
  void attach(CWizard97& sheet) { sheet_ = &sheet; }

  // The user's actions, each followed by the requests it posted, as a
  // message loop would run them. An end of the process is recorded in
  // `ended` and stops the action.
  void create();
  void next();
  void back();
  void finish();
  void cancel();
  void closeBox();
  // Clicks a control of the current page; a radio button is checked first
  // and its partners on the page unchecked, as the system does.
  void click(int32_t control);
  // Selects an entry of a list on the current page ("E: (7680 MB)").
  void choose(int32_t list, const std::string& entry);
  void type(int32_t control, const std::string& text);

  MemoryControls& page(int32_t templateNumber);
  MemoryControls& current();

  // What happened.
  std::vector<int32_t> pagesShown;
  SheetButtons buttons;
  std::optional<int> closedWith;
  std::optional<int> ended;
  std::vector<int> systemErrors;
  std::vector<std::string> viewerStarted;
  std::vector<TransferProgress> progress;
  std::vector<CreationStep> steps;
  std::atomic<int> busy{0};
  std::vector<ShownMessage> messages() const;
  // The texts of the messages shown, in order.
  std::vector<std::string> messageTexts() const;

  // How the test answers. By default OK boxes get Ok and questions Cancel.
  std::function<MessageAnswer(const ShownMessage&)> answer;
  // The file browser's answer; none is a cancelled browser.
  std::optional<std::string> browseAnswer;
  FileBrowserRequest lastBrowse;
  // Whether the readme viewer starts, and the error it fails with.
  bool viewerStarts = true;
  int viewerError = 2;
  // Called on each message the page's thread takes while it waits for the
  // transfer, before the queue is looked at.
  std::function<void()> whileWaiting;
  // Called on each worker's thread before its work, so that a test can hold
  // the work back until the page's thread has done something.
  std::function<void()> beforeWork;

  // WizardHost.
  UiLanguage language() override { return language_; }
  PageControls& pageControls(int32_t templateNumber) override;
  void pageShown(int32_t templateNumber) override { pagesShown.push_back(templateNumber); }
  void buttonsChanged(const SheetButtons& state) override { buttons = state; }
  void wizardClosed(int exitCode) override { closedWith = exitCode; }
  void postCloseRequest() override;
  MessageAnswer showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const char* caption) override;
  void showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                              MessageIcon icon) override;
  void showSystemMessage(int systemError) override;
  void setBusyCursor(bool on) override { busy += on ? 1 : -1; }
  bool dispatchOnePendingMessage() override;
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override;
  bool browseForFile(const FileBrowserRequest& request, std::string& path) override;
  bool startReadmeViewer(const std::string& path, int& systemError) override;
  void transferProgress(const TransferProgress& reported) override { progress.push_back(reported); }
  void creationStepBegan(CreationStep step) override { steps.push_back(step); }

  // Requests waiting for the loop, such as a close request.
  std::deque<std::function<void()>> posted;

protected:
  void endProcessNow(int exitCode) override;

private:
  void act(const std::function<void()>& action);

  UiLanguage language_;
  CWizard97* sheet_ = nullptr;
  std::map<int32_t, std::unique_ptr<MemoryControls>> pages_;
  mutable std::mutex mutex_;
  std::vector<ShownMessage> messages_;
  std::thread::id sheetThread_;
};

} // namespace TestSupport
