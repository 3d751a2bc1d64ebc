#pragma once
// The wizard shown on a command line: pages kept in memory and read back
// to print what they say, message boxes written to standard error and
// answered by the command line's rules, Ctrl-C passed on as the window's
// close box and the system's request to end as a confirmed cancel, progress drawn on standard error, and, when asked,
// the extracted image read back from the key and compared.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ui/cli/cli_session.h"
#include "ui/cli/page_memory.h"
#include "wizard/wizard97.h"
#include "wizard/wizard_host.h"

class CliWizardHost : public WizardHost {
public:
  explicit CliWizardHost(CliSession& session);
  ~CliWizardHost() override;

  void attach(CWizard97& sheet);
  // Runs one of the user's actions on the sheet, then the requests it
  // posted, as a message loop would. A Ctrl-C that came meanwhile is
  // passed on as the close box.
  void act(const std::function<void()>& action);
  PageMemory& page(int32_t templateNumber);

  std::optional<int> closedWith;
  // The run's confirmation covered a large key: the wizard's question about
  // it is answered Yes, and No otherwise. Its other questions are answered
  // as message boxes are (ui/cli/message_answers.h).
  bool largeKeyConfirmed = false;

  UiLanguage language() override { return session_.options.language; }
  PageControls& pageControls(int32_t templateNumber) override { return page(templateNumber); }
  void pageShown(int32_t) override {}
  void buttonsChanged(const SheetButtons&) override {}
  void wizardClosed(int exitCode) override { closedWith = exitCode; }
  void postCloseRequest() override;
  MessageAnswer showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                            const char* caption) override;
  void showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                              MessageIcon icon) override;
  // Shown where the run's confirmation asked, so only answered here.
  bool confirmLargeKey(const std::string&) override { return largeKeyConfirmed; }
  void showSystemMessage(int systemError) override;
  void setBusyCursor(bool) override {}
  bool dispatchOnePendingMessage() override;
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override;
  bool browseForFile(const FileBrowserRequest&, std::string&) override { return false; }
  bool startReadmeViewer(const std::string& path, int& systemError) override;
  Common::IsoImage openImage(const std::string& path) override;
  void creationStepBegan(CreationStep step) override;
  void transferProgress(const TransferProgress& progress) override;
  bool imageExtracted(SourceMedia& source, const std::string& root) override;
  bool commandsCarriedOut(SourceMedia& source, const std::string& root, const CommandOutput& written) override;

protected:
  void endProcessNow(int exitCode) override;

private:
  // A Ctrl-C not yet passed on becomes a close request; the end of the run,
  // asked for by the system or a closed output, a confirmed cancel.
  bool takeInterrupt();

  CliSession& session_;
  CWizard97* sheet_ = nullptr;
  std::map<int32_t, std::unique_ptr<PageMemory>> pages_;
  std::deque<std::function<void()>> posted_;
  unsigned interruptsSeen_;
  // Set on the page's thread, read by the transfer's.
  std::atomic<bool> copying_{false};
};
