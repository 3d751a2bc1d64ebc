#pragma once
// How far a transfer has come, for a progress bar and a rate. From an image
// the counts are the extraction's own: files and bytes written of those the
// image holds. From a CD/DVD the script's work cannot be seen, only its
// result: the bytes it has added to the key so far against the bytes in use
// on the disc, which a script may exceed or never reach.

#include <cstdint>

struct TransferProgress {
  enum class Kind : uint8_t { Nothing, Image, Drive };

  Kind kind = Kind::Nothing;
  uint64_t filesDone = 0;
  uint64_t filesTotal = 0; // 0 from a drive: its files are not counted
  uint64_t bytesDone = 0;
  uint64_t bytesTotal = 0;

  bool operator==(const TransferProgress&) const = default;
};
