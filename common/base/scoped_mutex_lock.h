#pragma once
#include "common/base/non_copyable.h"

namespace Common::Synchronization {

// Holds the mutex from construction to destruction, unwinding included.
template <class Mutex> class ScopedMutexLock : public NonCopyable {
public:
  explicit ScopedMutexLock(Mutex& mutex) : mutex_(&mutex) { mutex_->lock(); }
  ~ScopedMutexLock() override { mutex_->unlock(); }

private:
  Mutex* mutex_;
};

} // namespace Common::Synchronization
