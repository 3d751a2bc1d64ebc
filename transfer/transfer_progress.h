#pragma once
// How far a transfer has come, for a progress bar and a rate. From an image
// the counts are the extraction's own: files and bytes written of those the
// image holds. From a CD/DVD the script's work cannot be seen, only its
// result: the bytes it has added to the key so far against the bytes in use
// on the disc, which a script may exceed or never reach.

#include <cstdint>

// How much of `total` is done, in thousandths: 0 while the total is
// unknown, and never past 1000, since a CD/DVD's script may write more than
// the disc holds.
inline uint32_t progressPermille(uint64_t done, uint64_t total) {
  if (total == 0)
    return 0;
  return static_cast<uint32_t>(done >= total ? 1000 : done * 1000 / total);
}

struct TransferProgress {
  enum class Kind : uint8_t { Nothing, Image, Drive };

  Kind kind = Kind::Nothing;
  uint64_t filesDone = 0;
  uint64_t filesTotal = 0; // 0 from a drive: its files are not counted
  uint64_t bytesDone = 0;
  uint64_t bytesTotal = 0;

  uint32_t permille() const { return progressPermille(bytesDone, bytesTotal); }

  bool operator==(const TransferProgress&) const = default;
};
