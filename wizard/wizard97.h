#pragma once
// The wizard sheet: the seven pages in their order, the state they share
// (the page history, the task, the key and the source of the run) and the
// operations they have on the sheet (buttons, history, page selection).
//
// A host drives it with the user's presses and shows what it says; it keeps
// no window of its own. Everything runs on the host's user-interface thread
// except the two workers of the creation sequence.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "devices/key_host.h"
#include "devices/key_platform.h"
#include "devices/target_key.h"
#include "devices/task_mode.h"
#include "media/source_media.h"
#include "transfer/script_runner.h"
#include "transfer/transfer_host.h"
#include "transfer/volume_usage.h"
#include "wizard/dk_property_page.h"
#include "wizard/wizard_host.h"
#include "wizard/wizard_numbers.h"

// Template numbers of the pages left with Next, oldest first.
using PageHistory = std::deque<int32_t>;

// The system services the wizard's domain objects work on; a test puts
// stand-ins in their place.
struct WizardServices {
  Devices::KeyPlatform keys;
  ScriptRunner& scripts;
  VolumeUsage& volumes;
  // The language a media definition's translated values are read in, and
  // the one the licence file is chosen by ("ja" or "en").
  SourceMedia::LanguageQuery definitionLanguage;
  const char* (*licenceLanguage)();

  static WizardServices ofSystem();
};

class CWizard97 {
public:
  enum Button : unsigned { Back = 1, Next = 2, Finish = 4 };
  static constexpr int PageCount = 7;

  CWizard97(WizardHost& host, const WizardServices& services);
  ~CWizard97();
  CWizard97(const CWizard97&) = delete;
  CWizard97& operator=(const CWizard97&) = delete;

  // What a host does: show the first page, pass on the user's presses and
  // clicks. A press of a button that is disabled does nothing.
  void Create();
  void PressNext();
  void PressBack();
  void PressFinish();
  void PressCancel();
  // The window's close box or the system menu's Close: a press of Cancel,
  // which arrives even while the Cancel button is disabled.
  void RequestClose();
  // The program must end (told so by the system, its session ending, or
  // nobody left to read it): a cancel whose question counts as answered
  // Yes. During the creation the transfer stops at its next safe point and
  // the process ends with -1; before it the wizard closes as a cancel does.
  // Taken once: false, doing nothing, when it was taken before.
  bool EndAsConfirmedCancel();
  bool CancelConfirmed() const { return cancelConfirmed_; }
  void Click(int32_t control);

  // What a host shows.
  int32_t CurrentPage() const;
  // The pages in their order: the template number of each, and the index of
  // a template (-1 for none of the pages).
  int32_t PageTemplate(int index) const;
  int IndexOf(int32_t templateNumber) const;
  const SheetButtons& Buttons() const { return buttons_; }
  bool Closed() const { return closed_; }
  int ExitCode() const { return exitCode_; }

  // The operations of the sheet that pages use.
  void SetButtons(unsigned buttons);
  void EnableBackNext(bool enable);
  void EnableCancel(bool enable);
  void Push(int32_t templateNumber);
  int32_t Pop();
  void SelectPage(int32_t templateNumber);

  // Texts and messages in the user's language.
  std::string Text(uint32_t number) const;
  // The entry formatted in the manner of printf.
  std::string Format(uint32_t number, ...) const;
  MessageAnswer Message(uint32_t number, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
  MessageAnswer MessageText(const std::string& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
  // An OK box with what is known of the message's cause beneath it.
  void MessageWithDetails(uint32_t number, const std::vector<std::string>& details, MessageIcon icon);
  void MessageTextWithDetails(const std::string& text, const std::vector<std::string>& details, MessageIcon icon);

  WizardHost& Host() const { return host_; }
  const WizardServices& Services() const { return services_; }
  // The host as the key and the transfer see it.
  Devices::KeyHost& ForKey() { return keyHost_; }
  ::TransferHost& ForTransfer() { return transferHost_; }

private:
  class KeyHostAdapter : public Devices::KeyHost {
  public:
    explicit KeyHostAdapter(CWizard97& sheet) : sheet_(sheet) {}
    void setBusyCursor(bool busy) override;
    void showSystemMessage(int systemError) override;
    void failFatally(const char* text, const char* caption) override;

  private:
    CWizard97& sheet_;
  };
  class TransferHostAdapter : public ::TransferHost {
  public:
    explicit TransferHostAdapter(CWizard97& sheet) : sheet_(sheet) {}
    void showMessage(uint32_t number, Icon icon) override;
    void showSystemMessage(int systemError) override;
    void setBusyCursor(bool busy) override;
    bool imageExtracted(SourceMedia& source, const std::string& root) override;
    bool commandsCarriedOut(SourceMedia& source, const std::string& root, const CommandOutput& written) override;

  protected:
    void endProcessNow(int exitCode) override;

  private:
    CWizard97& sheet_;
  };

  void Show(int index);
  void GoTo(int32_t target);
  void Cancel();
  void Close(int exitCode);
  void ButtonsChanged();

  WizardHost& host_;
  WizardServices services_;
  KeyHostAdapter keyHost_;
  TransferHostAdapter transferHost_;
  std::unique_ptr<CDKPropertyPage> pages_[PageCount];
  int current_;
  SheetButtons buttons_;
  bool closed_;
  int exitCode_;
  bool cancelConfirmed_ = false;

public:
  // The state the pages share, in the order the sheet holds it.
  PageHistory pageHistory;
  uint32_t taskChosen;
  TaskMode taskMode;
  TargetKey targetKey;
  SourceMedia source;
};
