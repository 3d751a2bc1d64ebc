#pragma once
// What kind of refusal an image met, for a person rather than a format
// expert: the reader's own reason names the rule and the byte, this says
// what it means. Each kind's words are the program's texts, not the reader's.

#include <cstdint>

namespace Common {

struct IsoRefusal {
  enum class Kind : uint8_t {
    None,
    // The file is no larger than `value` bytes, the least an image has.
    TooSmall,
    // No ISO 9660 volume descriptor, or none that names a volume.
    NotAnImage,
    // A descriptor of a version this reader does not know.
    UnsupportedVersion,
    // Blocks of `value` bytes, not the 2048 of a CD/DVD.
    UnsupportedBlockSize,
    // A structure the reader needs, which begins at byte `value`, breaks the
    // format's rules.
    Damaged,
  };

  Kind kind = Kind::None;
  uint64_t value = 0;
};

} // namespace Common
