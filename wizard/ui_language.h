#pragma once
// The two languages the wizard's dialogs and messages come in, numbered as the
// Windows resources are (the resource loader picks a variant by this number).

#include <cstdint>

enum class UiLanguage : uint16_t {
  English = 1033,
  Japanese = 1041,
};
