#pragma once
#include <cstdint>

#include "common/base/non_copyable.h"
#include "platform/critical_section.h"

namespace Common::Synchronization {

// A lock for the threads of one process that its holder may take again. The
// platform section is entered once per holder; nesting lives in `depth`.
class RecursiveProcessMutex : public NonCopyable {
public:
  RecursiveProcessMutex();
  ~RecursiveProcessMutex() override;

  void lock();
  // Trusts the caller: release exactly as often as locked, on the holding thread.
  void unlock();

  uint64_t depth() const { return depth_; }

private:
  Platform::CriticalSection* section_;
  uint64_t depth_;
};

} // namespace Common::Synchronization
