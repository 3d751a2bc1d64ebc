#pragma once
// What a transfer asks of the program that runs it: messages by their
// string-table number, the busy cursor and the end of the process. The host
// decides how they look; the transfer only says when. Called from the
// transfer's own thread.

#include <cstdint>
#include <cstdlib>

class TransferHost {
public:
  enum class Icon { Error, Information };

  virtual ~TransferHost() = default;

  virtual void showMessage(uint32_t number, Icon icon) = 0;
  // A program could not be started: the system's text for the error in a box
  // captioned "Error" (string 160), with the information icon.
  virtual void showSystemMessage(int systemError) = 0;
  virtual void setBusyCursor(bool busy) = 0;
  // Ends the process at once. Never returns: a host that did would let the
  // work go on past its end, so that is stopped here.
  [[noreturn]] void endProcess(int exitCode) {
    endProcessNow(exitCode);
    std::abort();
  }

protected:
  virtual void endProcessNow(int exitCode) = 0;
};
