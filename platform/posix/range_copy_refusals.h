#pragma once
// The pairs of file systems between which the kernel refused to copy a
// range (a FUSE key refuses every copy from the image's file system): each
// refusal is asked for once per run, not once per file, and every later copy
// between the two goes straight to reading and writing.

#include <sys/types.h>

namespace Platform {

class RangeCopyRefusals {
public:
  // A refusal that says the two file systems cannot copy between them at
  // all, not that this one copy failed.
  static bool meansUnsupported(int error);

  bool refused(dev_t source, dev_t destination) const;
  void remember(dev_t source, dev_t destination);
  // Forgets every refusal.
  void clear();
};

// The record the file copies of the process share; used from any thread.
RangeCopyRefusals& rangeCopyRefusals();

} // namespace Platform
