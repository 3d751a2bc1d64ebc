#pragma once
// A worker on a thread of its own, for a host whose window system offers
// nothing better. Whatever ends the work early (a host that ends the
// process by throwing, as a test's does) is passed to the thread that
// waits for it, so an end inside the work is the waiter's end too.

#include <functional>
#include <memory>

#include "wizard/wizard_host.h"

std::unique_ptr<WorkerThread> startThreadWorker(std::function<void()> work);
