#pragma once
#include <cstdint>

namespace Common::Filesystem {

// The one-byte answer of every copy and extraction request. 4 is not used.
enum CopyResult : uint8_t {
  Ok = 0,
  SourceOpenFailed = 1,
  DestinationOpenFailed = 2,
  DirectoryCreateFailed = 3,
  DestinationIsFile = 5,
  SourceMissing = 6,
  NoSeparator = 7,
  WildcardInDestination = 8,
  WildcardNeedsDirectory = 9,
  // Not a request's answer: the one who watched the copy asked it to stop,
  // and it did before its next file.
  Stopped = 10,
};

} // namespace Common::Filesystem
