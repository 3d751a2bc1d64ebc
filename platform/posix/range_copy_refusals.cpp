#include "platform/posix/range_copy_refusals.h"

#include "platform/never_destroyed.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

namespace Platform {

namespace {

struct Record {
  std::mutex mutex;
  std::set<std::pair<dev_t, dev_t>> pairs;
};

// A copy on another thread may still ask while the process ends.
Record& record() {
  static NeverDestroyed<Record> shared;
  return shared.get();
}

} // namespace

bool RangeCopyRefusals::meansUnsupported(int error) {
  // EXDEV: not between these file systems; EOPNOTSUPP: not by this one;
  // ENOSYS: not by this kernel. Any other error is the copy's own.
  return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS;
}

bool RangeCopyRefusals::refused(dev_t source, dev_t destination) const {
  Record& shared = record();
  std::lock_guard<std::mutex> hold(shared.mutex);
  return shared.pairs.count({source, destination}) != 0;
}

void RangeCopyRefusals::remember(dev_t source, dev_t destination) {
  Record& shared = record();
  std::lock_guard<std::mutex> hold(shared.mutex);
  shared.pairs.insert({source, destination});
}

void RangeCopyRefusals::clear() {
  Record& shared = record();
  std::lock_guard<std::mutex> hold(shared.mutex);
  shared.pairs.clear();
}

RangeCopyRefusals& rangeCopyRefusals() {
  static RangeCopyRefusals refusals;
  return refusals;
}

} // namespace Platform
