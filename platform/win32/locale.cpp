#include "platform/locale.h"

#include <windows.h>

namespace Platform {

std::string systemLanguageName() {
  char name[255];
  int length = GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, name, sizeof name);
  // The count includes the terminating NUL; 0 means the query failed.
  if (length <= 0)
    return std::string();
  return std::string(name);
}

} // namespace Platform
