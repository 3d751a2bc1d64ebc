#pragma once
// What the wizard asks of the program that shows it. The core decides every
// step, check, message and exit code; a host only shows pages and buttons,
// answers message boxes and supplies the few services that belong to a
// window system or a process: the busy cursor, the file browser, the message
// queue, worker threads, the readme viewer and the end of the process.
//
// A host for tests keeps all of it in memory, answers message boxes as the
// test says and records how the process would have ended.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/iso/iso_image.h"
#include "platform/drive_release.h"
#include "transfer/transfer_progress.h"
#include "wizard/page_controls.h"
#include "wizard/ui_language.h"

class CommandOutput;
class SourceMedia;

enum class MessageIcon { Error, Warning, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
// The steps of making a key, each named on the format/copy page's status
// line as it begins.
enum class CreationStep { Formatting, MakingBootable, Copying };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// The three wizard buttons and Cancel, as the sheet has set them.
struct SheetButtons {
  bool back = false;
  bool next = false;
  bool finish = false;
  bool cancel = true;
};

// The open-file dialog of the select-media page.
struct FileBrowserRequest {
  std::string initialDirectory;
  // Pairs of shown name and pattern, each part ended by "|", the list ended
  // by one more "|".
  std::string filter;
  std::string defaultExtension;
  // The chosen file must exist, and so must its path; the read-only box is
  // hidden; overwriting would be asked about.
};

// A thread running one piece of the wizard's work.
class WorkerThread {
public:
  // Waits for the work to end: a worker never outlives its owner.
  virtual ~WorkerThread() = default;
  // Waits at most `milliseconds` for the work to end; true once it has.
  virtual bool waitFor(uint32_t milliseconds) = 0;
  // Waits for the end of the work, handling nothing meanwhile.
  virtual void wait() = 0;
};

class WizardHost {
public:
  virtual ~WizardHost() = default;

  // The language of the dialogs and messages.
  virtual UiLanguage language() = 0;

  // The controls of a page, made from its dialog template the first time
  // the page is shown.
  virtual PageControls& pageControls(int32_t templateNumber) = 0;
  // The sheet shows another page, or other buttons.
  virtual void pageShown(int32_t templateNumber) = 0;
  virtual void buttonsChanged(const SheetButtons& buttons) = 0;
  // The wizard has ended normally (Finish, or Cancel while nothing needs the
  // process to die): the host closes its window and its loop returns this.
  virtual void wizardClosed(int exitCode) = 0;
  // Asks for the wizard to be closed as by its close box, once the handler
  // running now has returned.
  virtual void postCloseRequest() = 0;

  // A message box owned by the main window, captioned with the application's
  // title unless `caption` names another. May be called from any thread.
  virtual MessageAnswer showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                    const char* caption = nullptr) = 0;
  // An OK box whose message has what is known of its cause beneath it, a
  // line each (an installer's output, why the image reader refused a file);
  // `details` may be empty. The Windows program's boxes show the message
  // alone, as they always have.
  virtual void showMessageWithDetails(const std::string& text, const std::vector<std::string>& details,
                                      MessageIcon icon) {
    (void)details;
    showMessage(text, icon, MessageButtons::Ok);
  }
  // The question before a key above the size every USB disk is a key up to
  // is written (wizard/format.h, LargeKeyQuestion): true for the person's
  // Yes. A window asks it in a Yes/No box; a host told the answer
  // beforehand gives that without asking.
  virtual bool confirmLargeKey(const std::string& question) {
    return showMessage(question, MessageIcon::Warning, MessageButtons::YesNo) == MessageAnswer::Yes;
  }
  // The system's text for an error code in a box without owner, captioned
  // "Error" (string 160), with the information icon: a program did not start.
  virtual void showSystemMessage(int systemError) = 0;
  // The busy cursor; counted, so nested uses need as many offs as ons.
  virtual void setBusyCursor(bool busy) = 0;
  // Ends the process at once with this exit code, once what the program
  // mounted has been let go (the end of a normal run lets it go in the
  // program's main). Never returns: a host that did would let the wizard go
  // on past its end, so that is stopped here.
  [[noreturn]] void endProcess(int exitCode) {
    Platform::releaseDrives();
    endProcessNow(exitCode);
    std::abort();
  }

  // Takes at most one pending message of the calling thread's windows and
  // dispatches it; false when none was waiting.
  virtual bool dispatchOnePendingMessage() = 0;
  // Starts `work` on a thread of its own at normal priority.
  virtual std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) = 0;

  // The system's open-file dialog; true with the full path of the chosen
  // file, false when the user cancelled.
  virtual bool browseForFile(const FileBrowserRequest& request, std::string& path) = 0;
  // Opens a text file in the system's text viewer without waiting for it;
  // false with the system's error code when the viewer could not be started.
  virtual bool startReadmeViewer(const std::string& path, int& systemError) = 0;

  // Opens the image the select-media page names. A host that makes several
  // keys from one source hands out the image it opened first, so that every
  // key is made from the same opened file.
  virtual Common::IsoImage openImage(const std::string& path) { return Common::IsoImage(Common::string(path.c_str())); }

  // A step of the creation begins, on the page's thread, once its name is on
  // the status line: a host that shows the copy's progress knows it by this.
  virtual void creationStepBegan(CreationStep step) { (void)step; }
  // What the transfer has done so far, reported from the page's thread while
  // it runs, for a host that shows a progress bar.
  virtual void transferProgress(const TransferProgress& progress) { (void)progress; }
  // The image is on the key under `root` and its file-system commands are
  // still to run; called on the transfer's thread. False ends the transfer
  // as an interruption (message 177, exit code -1).
  virtual bool imageExtracted(SourceMedia& source, const std::string& root) {
    (void)source;
    (void)root;
    return true;
  }
  // The file-system commands have run; `written` is what they wrote. Called
  // on the transfer's thread. False ends the transfer as an interruption.
  virtual bool commandsCarriedOut(SourceMedia& source, const std::string& root, const CommandOutput& written) {
    (void)source;
    (void)root;
    (void)written;
    return true;
  }

protected:
  virtual void endProcessNow(int exitCode) = 0;
};
