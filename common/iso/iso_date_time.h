#pragma once
#include <cstdint>

namespace Common {

// A volume descriptor's 17-byte date and time.
struct IsoDateTime {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
  // Offset from GMT in 15-minute steps, the raw byte.
  uint8_t gmtOffset = 0;
};

} // namespace Common
