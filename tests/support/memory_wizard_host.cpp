/*
 * Plays the windows around a wizard in memory, so that a test can press buttons and read what was
 * shown. User actions go through act(), which runs the sheet's handler and then the requests
 * posted meanwhile, as a message loop would. Pages keep their control states in a map, filled from
 * the dialog templates the first time a page is asked for. Messages and the process's end may be
 * reported from worker threads and are recorded under a mutex. Ending the process is an exception
 * that unwinds to act(); after that, further actions count as test failures.
 */
#include "tests/support/memory_wizard_host.h"

#include <gtest/gtest.h>

#include "wizard/thread_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <stdexcept>

namespace TestSupport {

MemoryControls::MemoryControls(const DialogTemplate& dialog) {
  for (const DialogControl& control : dialog.controls) {
    // Controls with a negative id cannot be addressed by number and would overwrite one another in
    // the map.
    if (control.id < 0)
      continue;
    State state;
    state.kind = control.kind;
    state.text = control.text;
    state.enabled = !control.disabled;
    controls_[control.id] = state;
  }
}

MemoryControls::State& MemoryControls::at(int32_t control) {
  auto found = controls_.find(control);
  if (found == controls_.end())
    throw std::out_of_range("the page has no control " + std::to_string(control));
  return found->second;
}

void MemoryControls::openClip(int32_t control, int32_t clipResource) {
  State& animation = at(control);
  animation.clip = Clip::Opened;
  animation.clipResource = clipResource;
}

MemoryWizardHost::MemoryWizardHost(UiLanguage language)
    : language_(language), sheetThread_(std::this_thread::get_id()) {}

MemoryWizardHost::~MemoryWizardHost() = default;

void MemoryWizardHost::act(const std::function<void()>& action) {
  if (ended) {
    ADD_FAILURE() << "the process had already ended";
    return;
  }
  try {
    action();
    // Checked again before each request, because a request may post another or close the sheet;
    // what is left after closing is not run. Each one is taken off the queue before it runs, so
    // one that throws is not repeated.
    while (!posted.empty() && !closedWith) {
      auto request = posted.front();
      posted.pop_front();
      request();
    }
  } catch (const ProcessEnded&) {
    // Recorded where it happened.
  }
}

void MemoryWizardHost::create() {
  act([this] { sheet_->Create(); });
}
void MemoryWizardHost::next() {
  act([this] { sheet_->PressNext(); });
}
void MemoryWizardHost::back() {
  act([this] { sheet_->PressBack(); });
}
void MemoryWizardHost::finish() {
  act([this] { sheet_->PressFinish(); });
}
void MemoryWizardHost::cancel() {
  act([this] { sheet_->PressCancel(); });
}
void MemoryWizardHost::closeBox() {
  act([this] { sheet_->RequestClose(); });
}

void MemoryWizardHost::click(int32_t control) {
  MemoryControls& controls = current();
  MemoryControls::State& clicked = controls.at(control);
  // A user could not press such a control, so the test fails here and the sheet hears nothing.
  if (!clicked.enabled || !clicked.visible) {
    ADD_FAILURE() << "control " << control << " cannot be clicked";
    return;
  }
  if (clicked.kind == ControlKind::RadioButton) {
    // The radio buttons of a page are treated as one group: all are cleared, then the clicked one
    // is set.
    for (const DialogControl& other : DialogTemplate::find(sheet_->CurrentPage(), language_)->controls)
      if (other.kind == ControlKind::RadioButton && other.id >= 0)
        controls.at(other.id).checked = false;
    clicked.checked = true;
  } else if (clicked.kind == ControlKind::CheckBox) {
    clicked.checked = !clicked.checked;
  }
  // The new state is set before the sheet is told, so a handler that reads the control finds it as
  // it is after the click.
  act([this, control] { sheet_->Click(control); });
}

void MemoryWizardHost::choose(int32_t list, const std::string& entry) {
  MemoryControls::State& state = current().at(list);
  auto found = std::find(state.entries.begin(), state.entries.end(), entry);
  if (found == state.entries.end()) {
    ADD_FAILURE() << "list " << list << " has no entry \"" << entry << "\"";
    return;
  }
  // Only the stored index changes, counted from 0; the sheet is not notified. The third entry
  // gives 2.
  state.selection = static_cast<int>(found - state.entries.begin());
}

void MemoryWizardHost::type(int32_t control, const std::string& text) { current().at(control).text = text; }

// Looks up only what pageControls() has made before, so a test that asks for a page not yet
// reached gets an exception instead of fresh controls.
MemoryControls& MemoryWizardHost::page(int32_t templateNumber) {
  auto found = pages_.find(templateNumber);
  if (found == pages_.end())
    throw std::out_of_range("page " + std::to_string(templateNumber) + " was never shown");
  return *found->second;
}

MemoryControls& MemoryWizardHost::current() { return page(sheet_->CurrentPage()); }

PageControls& MemoryWizardHost::pageControls(int32_t templateNumber) {
  // Made on the first request and kept, so a page that is shown again still has its texts and
  // choices.
  auto& controls = pages_[templateNumber];
  if (!controls) {
    const DialogTemplate* dialog = DialogTemplate::find(templateNumber, language_);
    if (!dialog)
      throw std::out_of_range("no dialog " + std::to_string(templateNumber));
    controls = std::make_unique<MemoryControls>(*dialog);
  }
  return *controls;
}

void MemoryWizardHost::postCloseRequest() {
  // Queued, not run: the request waits for act() or for dispatchOnePendingMessage().
  posted.push_back([this] { sheet_->RequestClose(); });
}

MessageAnswer MemoryWizardHost::showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                            const char* caption) {
  ShownMessage shown{text, icon, buttons, caption ? caption : "", std::this_thread::get_id() != sheetThread_};
  {
    // The lock covers the recording alone. The answer callback runs after it is released, and may
    // therefore call messages(), which takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(shown);
  }
  if (answer)
    return answer(shown);
  // Without a callback a plain notice is acknowledged and any question is answered with Cancel.
  return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void MemoryWizardHost::showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                                              MessageIcon icon) {
  ShownMessage shown{text, icon, MessageButtons::Ok, "", std::this_thread::get_id() != sheetThread_, details};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(shown);
  }
  if (answer)
    answer(shown);
}

std::vector<ShownMessage> MemoryWizardHost::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy, made while the lock is held, so the caller can walk it while workers add more.
  return messages_;
}

std::vector<std::string> MemoryWizardHost::messageTexts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& message : messages())
    texts.push_back(message.text);
  return texts;
}

void MemoryWizardHost::showSystemMessage(int systemError) {
  std::lock_guard<std::mutex> lock(mutex_);
  systemErrors.push_back(systemError);
}

bool MemoryWizardHost::dispatchOnePendingMessage() {
  // The hook runs before the queue is looked at, so a request it posts is handled in this same
  // call.
  if (whileWaiting)
    whileWaiting();
  if (posted.empty())
    return false;
  auto request = posted.front();
  posted.pop_front();
  request();
  return true;
}

std::unique_ptr<WorkerThread> MemoryWizardHost::startWorker(std::function<void()> work) {
  // The hook is copied when the worker starts; changing beforeWork later does not affect a worker
  // already made. It runs on the worker's thread, ahead of the work.
  return startThreadWorker([before = beforeWork, work = std::move(work)] {
    if (before)
      before();
    work();
  });
}

bool MemoryWizardHost::browseForFile(const FileBrowserRequest& request, std::string& path) {
  // Recorded even when the browse is answered as cancelled, in which case `path` is left as it
  // was.
  lastBrowse = request;
  if (!browseAnswer)
    return false;
  path = *browseAnswer;
  return true;
}

bool MemoryWizardHost::startReadmeViewer(const std::string& path, int& systemError) {
  viewerStarted.push_back(path);
  // The error is set on both outcomes: 0 when the viewer starts, otherwise the one the test chose.
  systemError = viewerStarts ? 0 : viewerError;
  return viewerStarts;
}

void MemoryWizardHost::endProcessNow(int exitCode) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first end is the one that counts: the process would be gone.
    if (!ended)
      ended = exitCode;
  }
  // Control must not return to the caller, as it would not from a real exit. The lock is already
  // released when this is thrown.
  throw ProcessEnded{exitCode};
}

} // namespace TestSupport
