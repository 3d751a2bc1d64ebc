#pragma once
// The string-table messages a transfer ends with. The wizard knows them by
// these numbers too (wizard/wizard_numbers.h takes them from here).

#include <cstdint>

namespace TransferMessage {
constexpr uint32_t Interrupted = 177;
constexpr uint32_t Completed = 178;
} // namespace TransferMessage
