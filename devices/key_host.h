#pragma once
// What a key asks of the program that holds it. The host decides how a
// message looks, where the busy cursor shows and how the program ends; the
// key only says when.

namespace Devices {

class KeyHost {
public:
  virtual ~KeyHost() = default;

  // The busy cursor, from the start of a slow step to its end.
  virtual void setBusyCursor(bool busy) = 0;
  // A program could not be started: the system's text for `systemError` in
  // a message box without owner, captioned "Error" (string 160), with the
  // information icon.
  virtual void showSystemMessage(int systemError) = 0;
  // A condition the program cannot go on from: `text` under `caption` in a
  // message box without owner, with the error icon; then the process ends
  // with exit code -1. A host under test may return, and the key then goes
  // on as though the step had found nothing.
  virtual void failFatally(const char* text, const char* caption) = 0;
};

} // namespace Devices
