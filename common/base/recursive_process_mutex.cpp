/*
 * Counts nested locks beside a platform section, changing the count only while the section is
 * held.
 */
#include "common/base/recursive_process_mutex.h"

namespace Common::Synchronization {

RecursiveProcessMutex::RecursiveProcessMutex() : section_(Platform::createCriticalSection()), depth_(0) {}

RecursiveProcessMutex::~RecursiveProcessMutex() { Platform::destroyCriticalSection(section_); }

void RecursiveProcessMutex::lock() {
  Platform::enterCriticalSection(section_);
  ++depth_;
  // Drops the extra entry: after two locks depth is 2 but one leave suffices.
  if (depth_ > 1)
    Platform::leaveCriticalSection(section_);
}

void RecursiveProcessMutex::unlock() {
  if (--depth_ == 0)
    Platform::leaveCriticalSection(section_);
}

} // namespace Common::Synchronization
