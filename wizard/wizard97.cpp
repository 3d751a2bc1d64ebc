/*
 * Moves the wizard between its pages and ends it. A host's press is checked against the button
 * state and passed to the current page; the target that page returns is turned into an index and
 * shown. Cancelling instead consults the pages as a group before closing. Two small adapters pass
 * the requests of the key and the transfer on to the same host. Create comes first: until a page
 * is current, Next, Back, Finish and clicks do nothing.
 */
#include "wizard/wizard97.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "wizard/complete_page.h"
#include "wizard/eula.h"
#include "wizard/find_key.h"
#include "wizard/format.h"
#include "wizard/insert_media.h"
#include "wizard/language_codes.h"
#include "wizard/splash_page.h"
#include "wizard/string_table.h"
#include "wizard/task.h"

WizardServices WizardServices::ofSystem() {
  // The two lambdas ask the system at each call, so no language is fixed here.
  return WizardServices{Devices::systemKeyPlatform(), systemScriptRunner(), systemVolumeUsage(),
                        [] { return LanguageCodes::ofSystem().definition; },
                        [] { return LanguageCodes::ofSystem().licence; }};
}

// The order of pages_ is the order Next follows. The adapters are declared before targetKey, so
// keyHost_ exists when the key receives it and outlives the key.
CWizard97::CWizard97(WizardHost& host, const WizardServices& services)
    : host_(host), services_(services), keyHost_(*this),
      transferHost_(*this), pages_{std::make_unique<CSplashPage>(),  std::make_unique<CEula>(),
                                   std::make_unique<CTask>(),        std::make_unique<CInsertMedia>(),
                                   std::make_unique<CFindKey>(),     std::make_unique<CFormat>(),
                                   std::make_unique<CCompletePage>()},
      current_(-1), closed_(false), exitCode_(0), taskChosen(0), taskMode(CreateKey),
      targetKey(services.keys, keyHost_), source(services.definitionLanguage) {}

CWizard97::~CWizard97() = default;

void CWizard97::Create() {
  // Gives the host the initial state, Cancel alone enabled, before the first page sets its own
  // buttons.
  ButtonsChanged();
  Show(0);
}

int CWizard97::IndexOf(int32_t templateNumber) const {
  for (int i = 0; i < PageCount; ++i)
    if (pages_[i]->TemplateNumber() == templateNumber)
      return i;
  return -1;
}

int32_t CWizard97::PageTemplate(int index) const { return pages_[index]->TemplateNumber(); }

int32_t CWizard97::CurrentPage() const { return current_ < 0 ? 0 : pages_[current_]->TemplateNumber(); }

void CWizard97::Show(int index) {
  // Catches both -1 from IndexOf and 7, one past the last page; the current page then stays.
  if (index < 0 || index >= PageCount)
    return;
  // Set before the page's handlers run, so that calls they make back into the sheet find this page
  // current.
  current_ = index;
  CDKPropertyPage& page = *pages_[index];
  // A page's controls exist from its first showing; its init runs once.
  if (!page.Shown()) {
    page.Attach(*this, host_.pageControls(page.TemplateNumber()));
    page.OnInitDialog();
  }
  host_.pageShown(page.TemplateNumber());
  page.OnSetActive();
}

void CWizard97::GoTo(int32_t target) {
  // Checked after the page's handler has run, since the handler itself may have closed the wizard.
  if (closed_ || target == Target::Stay)
    return;
  // From index 0, NextInOrder shows index 1; a template number goes there directly, whatever its
  // place in the order.
  Show(target == Target::NextInOrder ? current_ + 1 : IndexOf(target));
}

void CWizard97::PressNext() {
  if (closed_ || current_ < 0 || !buttons_.next)
    return;
  GoTo(pages_[current_]->OnWizardNext());
}

void CWizard97::PressBack() {
  if (closed_ || current_ < 0 || !buttons_.back)
    return;
  GoTo(pages_[current_]->OnWizardBack());
}

void CWizard97::PressFinish() {
  if (closed_ || current_ < 0 || !buttons_.finish)
    return;
  // A page that answers false keeps the wizard open.
  if (pages_[current_]->OnWizardFinish())
    Close(0);
}

void CWizard97::PressCancel() {
  // The button is checked here and not in Cancel, so that RequestClose gets through while it is
  // disabled.
  if (!buttons_.cancel)
    return;
  Cancel();
}

void CWizard97::RequestClose() { Cancel(); }

bool CWizard97::EndAsConfirmedCancel() {
  if (cancelConfirmed_)
    return false;
  // Set before cancelling so that page code run by Cancel already sees CancelConfirmed() as true.
  // It stays set even if a page keeps the wizard open, so a second call returns false.
  cancelConfirmed_ = true;
  Cancel();
  return true;
}

void CWizard97::Cancel() {
  if (closed_)
    return;
  // First pass: every page may object, shown or not, and the first refusal ends the attempt before
  // any OnCancel runs.
  for (auto& page : pages_)
    if (!page->OnQueryCancel())
      return;
  bool close = true;
  // Second pass: a refusal does not stop the loop, so each shown page gets its OnCancel, but a
  // single false keeps the wizard open.
  for (auto& page : pages_)
    if (page->Shown() && !page->OnCancel())
      close = false;
  if (close)
    Close(0);
}

void CWizard97::Close(int exitCode) {
  // Set before the host is told, so that presses arriving during wizardClosed are ignored.
  closed_ = true;
  exitCode_ = exitCode;
  host_.wizardClosed(exitCode);
}

void CWizard97::Click(int32_t control) {
  if (!closed_ && current_ >= 0)
    pages_[current_]->OnClicked(control);
}

void CWizard97::ButtonsChanged() { host_.buttonsChanged(buttons_); }

void CWizard97::SetButtons(unsigned buttons) {
  // All three are replaced at once: passing Next alone turns Back and Finish off. Cancel keeps its
  // state, which only EnableCancel changes.
  buttons_.back = (buttons & Back) != 0;
  buttons_.next = (buttons & Next) != 0;
  buttons_.finish = (buttons & Finish) != 0;
  ButtonsChanged();
}

void CWizard97::EnableBackNext(bool enable) {
  buttons_.back = enable;
  buttons_.next = enable;
  ButtonsChanged();
}

void CWizard97::EnableCancel(bool enable) {
  buttons_.cancel = enable;
  ButtonsChanged();
}

void CWizard97::Push(int32_t templateNumber) { pageHistory.push_back(templateNumber); }

int32_t CWizard97::Pop() {
  // Back is never offered with an empty history; should it come, staying
  // put is the only safe answer.
  if (pageHistory.empty())
    return Target::Stay;
  int32_t last = pageHistory.back();
  pageHistory.pop_back();
  return last;
}

// Shows the page without touching the history; a number that belongs to no page does nothing.
void CWizard97::SelectPage(int32_t templateNumber) { Show(IndexOf(templateNumber)); }

std::string CWizard97::Text(uint32_t number) const {
  const char* text = StringTable::text(number, host_.language());
  return text ? text : "";
}

std::string CWizard97::Format(uint32_t number, ...) const {
  // The entry's placeholders must match the arguments passed in type and order, in both languages,
  // as the compiler cannot check a text looked up at run time.
  const std::string format = Text(number);
  va_list arguments;
  va_start(arguments, number);
  va_list again;
  // The measuring call uses up the first argument list, so the writing call needs its own copy.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format.c_str(), arguments);
  va_end(arguments);
  // A result of 4 characters gets 5 bytes, for the closing zero. An empty result or a formatting
  // error (negative length) gets one zero byte and so returns an empty string.
  std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size(), format.c_str(), again);
  va_end(again);
  return text.data();
}

MessageAnswer CWizard97::Message(uint32_t number, MessageIcon icon, MessageButtons buttons) {
  return MessageText(Text(number), icon, buttons);
}

MessageAnswer CWizard97::MessageText(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  return host_.showMessage(text, icon, buttons);
}

void CWizard97::MessageWithDetails(uint32_t number, const std::vector<std::string>& details, MessageIcon icon) {
  host_.showMessageWithDetails(Text(number), details, icon);
}

void CWizard97::MessageTextWithDetails(const std::string& text, const std::vector<std::string>& details,
                                       MessageIcon icon) {
  host_.showMessageWithDetails(text, details, icon);
}

void CWizard97::KeyHostAdapter::setBusyCursor(bool busy) { sheet_.host_.setBusyCursor(busy); }

void CWizard97::KeyHostAdapter::showSystemMessage(int systemError) { sheet_.host_.showSystemMessage(systemError); }

void CWizard97::KeyHostAdapter::failFatally(const char* text, const char* caption) {
  // The message has to come first, since endProcess does not return.
  sheet_.host_.showMessage(text, MessageIcon::Error, MessageButtons::Ok, caption);
  sheet_.host_.endProcess(-1);
}

void CWizard97::TransferHostAdapter::showMessage(uint32_t number, Icon icon) {
  // Any icon other than Error is shown as Information.
  sheet_.Message(number, icon == Icon::Error ? MessageIcon::Error : MessageIcon::Information);
}

void CWizard97::TransferHostAdapter::showSystemMessage(int systemError) { sheet_.host_.showSystemMessage(systemError); }

void CWizard97::TransferHostAdapter::setBusyCursor(bool busy) { sheet_.host_.setBusyCursor(busy); }

bool CWizard97::TransferHostAdapter::imageExtracted(SourceMedia& source, const std::string& root) {
  return sheet_.host_.imageExtracted(source, root);
}

bool CWizard97::TransferHostAdapter::commandsCarriedOut(SourceMedia& source, const std::string& root,
                                                        const CommandOutput& written) {
  return sheet_.host_.commandsCarriedOut(source, root, written);
}

// Goes through the host's endProcess, which releases the mounted drives before the process ends.
void CWizard97::TransferHostAdapter::endProcessNow(int exitCode) { sheet_.host_.endProcess(exitCode); }
