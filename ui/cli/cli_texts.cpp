/*
 * Looks up the command line's texts by their enum value and fills in printf formats, measuring
 * each result first so that no length limit applies.
 */
#include "ui/cli/cli_texts.h"

#include <cstdio>
#include <vector>

#include "wizard/string_table.h"

const char* cliText(CliText text, UiLanguage language) {
  const char* found = StringTable::text(static_cast<uint32_t>(text), language);
  return found ? found : "";
}

std::string formatTextList(const char* format, va_list arguments) {
  // The measuring pass uses up the argument list, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  std::string text;
  // The length leaves out the terminator, hence the extra byte in the buffer; a formatting error
  // gives a negative length and an empty string.
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

std::string formatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatTextList(format, arguments);
  va_end(arguments);
  return text;
}
