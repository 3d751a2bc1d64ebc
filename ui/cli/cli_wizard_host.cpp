#include "ui/cli/cli_wizard_host.h"

#include <stdexcept>

#include "platform/console.h"
#include "platform/system_error.h"
#include "transfer/key_verification.h"
#include "ui/cli/message_answers.h"
#include "wizard/thread_worker.h"

CliWizardHost::CliWizardHost(CliSession& session) : session_(session), interruptsSeen_(Platform::interruptsCaught()) {}

CliWizardHost::~CliWizardHost() = default;

void CliWizardHost::attach(CWizard97& sheet) { sheet_ = &sheet; }

void CliWizardHost::act(const std::function<void()>& action) {
  action();
  while (!closedWith) {
    if (!posted_.empty()) {
      auto request = posted_.front();
      posted_.pop_front();
      request();
    } else if (!takeInterrupt()) {
      break;
    }
  }
}

bool CliWizardHost::takeInterrupt() {
  // Taken by the wizard once; after that it is no news.
  if (session_.endAsked() && sheet_->EndAsConfirmedCancel())
    return true;
  const unsigned caught = Platform::interruptsCaught();
  if (caught == interruptsSeen_)
    return false;
  interruptsSeen_ = caught;
  sheet_->RequestClose();
  return true;
}

PageMemory& CliWizardHost::page(int32_t templateNumber) {
  auto& memory = pages_[templateNumber];
  if (!memory) {
    const DialogTemplate* dialog = DialogTemplate::find(templateNumber, session_.options.language);
    if (!dialog)
      throw std::out_of_range("no dialog " + std::to_string(templateNumber));
    memory = std::make_unique<PageMemory>(*dialog);
    if (templateNumber == Page::FormatCopy) {
      // The status line names each step of the creation: it is the step of
      // the progress shown.
      memory->textChanged = [this](int32_t control, const std::string& text) {
        if (control == Control::Status && !text.empty())
          session_.progress.step(text);
      };
    }
  }
  return *memory;
}

Common::IsoImage CliWizardHost::openImage(const std::string& path) {
  const Common::string wanted(path.c_str());
  if (session_.image && session_.image->path() == wanted)
    return *session_.image;
  Common::IsoImage image(wanted);
  // One that did not open is tried again for the next key, as the page
  // would.
  if (image.valid())
    session_.image = image;
  return image;
}

void CliWizardHost::postCloseRequest() {
  posted_.push_back([this] { sheet_->RequestClose(); });
}

namespace {

std::string asLine(std::string text) {
  if (text.empty() || text.back() != '\n')
    text += "\n";
  return text;
}

std::string differenceText(const CliSession& session, const VerificationOutcome& outcome) {
  using Difference = VerificationOutcome::Difference;
  const auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
  switch (outcome.difference) {
  case Difference::KeyFileNotOpened:
    return session.text(CliText::KeyFileNotOpened, Platform::systemErrorText(outcome.systemError).c_str());
  case Difference::KeyFileNotRead:
    return session.text(CliText::KeyFileNotRead, Platform::systemErrorText(outcome.systemError).c_str());
  case Difference::ImageFileNotRead:
    return session.text(CliText::ImageFileNotRead);
  case Difference::ByteDiffers:
    return session.text(CliText::ByteDiffers, number(outcome.byte));
  case Difference::KeyFileShorter:
    return session.text(CliText::KeyFileShorter, number(outcome.keyBytes), number(outcome.imageBytes));
  case Difference::KeyFileLonger:
    return session.text(CliText::KeyFileLonger, number(outcome.imageBytes));
  case Difference::None:
    break;
  }
  return std::string();
}

} // namespace

MessageAnswer CliWizardHost::showMessage(const std::string& text, MessageIcon, MessageButtons buttons,
                                         const char* caption) {
  session_.progress.line(asLine(caption ? std::string(caption) + ": " + text : text));
  if (buttons == MessageButtons::Ok)
    return MessageAnswer::Ok;
  const unsigned seconds = static_cast<unsigned>(session_.questionWait.count() / 1000);
  session_.progress.line(session_.text(CliText::StopHint, seconds));
  // An end the system asks for while the question waits is the second Ctrl-C's Yes.
  const MessageAnswer answer = answerMessage(
      buttons, interruptsSeen_, [this] { return Platform::interruptsCaught() + (session_.endAsked() ? 1u : 0u); },
      session_.questionWait);
  interruptsSeen_ = Platform::interruptsCaught();
  return answer;
}

void CliWizardHost::showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                                           MessageIcon) {
  std::string shown = asLine(text);
  for (const std::string& detail : details)
    shown += asLine(detail);
  session_.progress.line(shown);
}

void CliWizardHost::showSystemMessage(int systemError) {
  session_.progress.line(sheet_->Text(Text::ErrorCaption) + ": " + Platform::systemErrorText(systemError) + "\n");
}

bool CliWizardHost::dispatchOnePendingMessage() {
  if (!posted_.empty()) {
    auto request = posted_.front();
    posted_.pop_front();
    request();
    return true;
  }
  return takeInterrupt();
}

std::unique_ptr<WorkerThread> CliWizardHost::startWorker(std::function<void()> work) {
  return startThreadWorker(std::move(work));
}

bool CliWizardHost::startReadmeViewer(const std::string&, int& systemError) {
  // There is no viewer on a command line; the run unchecks the offer.
  systemError = 0;
  return false;
}

void CliWizardHost::creationStepBegan(CreationStep step) { copying_ = step == CreationStep::Copying; }

void CliWizardHost::transferProgress(const TransferProgress& progress) {
  if (copying_ && progress.kind != TransferProgress::Kind::Nothing)
    session_.progress.bytes(progress.bytesDone, progress.bytesTotal);
}

bool CliWizardHost::imageExtracted(SourceMedia& source, const std::string& root) {
  if (!session_.options.verify)
    return true;
  // The extraction has written everything: the copy's line ends at 100 %
  // before verification takes over, which the page's next report would
  // otherwise have shown. Reports of the copy that arrive meanwhile belong
  // to a step that is over.
  if (copying_.exchange(false)) {
    const uint64_t total = source.image.totalFileBytes("/");
    session_.progress.bytes(total, total);
  }
  session_.progress.step(session_.text(CliText::Verifying));
  const double started = ProgressReport::steadySeconds();
  Common::IsoImage image(source.image);
  const VerificationOutcome outcome =
      verifyExtraction(image, root, [this](uint64_t done, uint64_t total) { session_.progress.bytes(done, total); });
  if (!outcome.same) {
    session_.progress.line(
        session_.text(CliText::Differs, outcome.differingFile.c_str(), differenceText(session_, outcome).c_str()));
    return false;
  }
  const double seconds = ProgressReport::steadySeconds() - started;
  const double megabytes = outcome.bytes / (1024.0 * 1024.0);
  session_.progress.line(session_.text(CliText::Verified, static_cast<unsigned long long>(outcome.files), megabytes,
                                       seconds, seconds > 0 ? megabytes / seconds : 0.0));
  return true;
}

// The files the commands wrote are read back too: a write over a file the
// image already held is where a key's file system can fail unseen.
bool CliWizardHost::commandsCarriedOut(SourceMedia& source, const std::string& root, const CommandOutput& written) {
  const std::vector<CommandOutput::File> files = written.files();
  if (!session_.options.verify || files.empty())
    return true;
  Common::IsoImage image(source.image);
  // A few files at most: no progress of their own.
  const VerificationOutcome outcome = verifyCommandOutput(image, root, files, nullptr);
  if (outcome.same)
    return true;
  session_.progress.line(
      session_.text(CliText::Differs, outcome.differingFile.c_str(), differenceText(session_, outcome).c_str()));
  return false;
}

void CliWizardHost::endProcessNow(int exitCode) { session_.endProcess(exitCode); }
