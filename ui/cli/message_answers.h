#pragma once
// How the command line answers the wizard's message boxes. A box with only
// OK is answered by being printed. A question (today the one whether to
// stop a copy in progress, after a Ctrl-C) is answered Yes by a second
// Ctrl-C; without one within the time given the answer is No and the copy
// goes on, as it would for a person who closed the box. The question about
// a large key is no message box here: the run's options answer it.

#include <chrono>
#include <functional>

#include "wizard/wizard_host.h"

// `interrupts` counts the Ctrl-Cs so far; `asked` is its count when the
// question was put.
MessageAnswer answerMessage(MessageButtons buttons, unsigned asked, const std::function<unsigned()>& interrupts,
                            std::chrono::milliseconds wait);
