#pragma once
// The wizard's worker threads on the C++ runtime's threads.

#include <functional>
#include <memory>

#include "wizard/wizard_host.h"

namespace Win32Host {

std::unique_ptr<WorkerThread> startWorkerThread(std::function<void()> work);

} // namespace Win32Host
