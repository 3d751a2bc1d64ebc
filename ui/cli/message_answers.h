#pragma once
// How the command line answers the wizard's message boxes. A box with only
// OK is answered by being printed. The wizard asks one question: whether to
// stop a copy in progress, after a Ctrl-C. A second Ctrl-C is Yes; without
// one within the time given the answer is No and the copy goes on, as it
// would for a person who closed the box.

#include <chrono>
#include <functional>

#include "wizard/wizard_host.h"

// `interrupts` counts the Ctrl-Cs so far; `asked` is its count when the
// question was put.
MessageAnswer answerMessage(MessageButtons buttons, unsigned asked, const std::function<unsigned()>& interrupts,
                            std::chrono::milliseconds wait);
