#include "wizard/notice_text.h"

#include <cstdint>

#include "wizard/string_table.h"

namespace {

constexpr uint32_t FatMountedWithFuseText = 191;
constexpr uint32_t FuseWritesSlowlyText = 192;

std::string entry(uint32_t number, UiLanguage language) {
  const char* text = StringTable::text(number, language);
  return text ? text : "";
}

} // namespace

std::string noticeText(Platform::Notice notice, UiLanguage language) {
  switch (notice) {
  case Platform::Notice::FatMountedWithFuse:
    // A large image then takes long to write; said at once, so that the
    // wait does not look like a hang.
    return entry(FatMountedWithFuseText, language) + entry(FuseWritesSlowlyText, language);
  }
  return std::string();
}
