/*
 * Polls a count of interrupts until it rises or the time runs out.
 */
#include "ui/cli/message_answers.h"

#include <thread>

MessageAnswer answerMessage(MessageButtons buttons, unsigned asked, const std::function<unsigned()>& interrupts,
                            std::chrono::milliseconds wait) {
  if (buttons == MessageButtons::Ok)
    return MessageAnswer::Ok;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Looked at before the clock, so even a wait of zero checks the count once.
    if (interrupts() > asked)
      return MessageAnswer::Yes;
    if (std::chrono::steady_clock::now() >= until)
      return MessageAnswer::No;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
