#include "platform/locale.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

std::string systemLanguageName() {
  wchar_t name[255];
  int length = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, name, 255);
  // The count includes the terminating NUL; 0 means the query failed.
  if (length <= 0)
    return std::string();
  return toUtf8(name);
}

} // namespace Platform
