#pragma once
// What a transfer asks of the program that runs it: messages by their
// string-table number, the busy cursor and the end of the process. The host
// decides how they look; the transfer only says when. Called from the
// transfer's own thread.

#include <cstdint>
#include <cstdlib>
#include <string>

class CommandOutput;
class SourceMedia;

class TransferHost {
public:
  enum class Icon { Error, Information };

  virtual ~TransferHost() = default;

  virtual void showMessage(uint32_t number, Icon icon) = 0;
  // A program could not be started or a volume measured: the system's text
  // for the error in a box captioned "Error" (string 160), with the
  // information icon.
  virtual void showSystemMessage(int systemError) = 0;
  virtual void setBusyCursor(bool busy) = 0;
  // The image is on the key under `root` ("F:/" or "F:/img1/") and the
  // file-system commands are still to run: a host that checks the copy
  // against the image does it here. False ends the transfer as an
  // interruption.
  virtual bool imageExtracted(SourceMedia& source, const std::string& root) {
    (void)source;
    (void)root;
    return true;
  }
  // The file-system commands have run under `root`; `written` is what they
  // left written on the key. A host that checks the copy against the image
  // checks these files here. False ends the transfer as an interruption.
  virtual bool commandsCarriedOut(SourceMedia& source, const std::string& root, const CommandOutput& written) {
    (void)source;
    (void)root;
    (void)written;
    return true;
  }
  // Ends the process at once. Never returns: a host that did would let the
  // work go on past its end, so that is stopped here.
  [[noreturn]] void endProcess(int exitCode) {
    endProcessNow(exitCode);
    std::abort();
  }

protected:
  virtual void endProcessNow(int exitCode) = 0;
};
