/*
 * Sets every category of the C runtime's locale at once.
 */
#include "platform/user_locale.h"

#include <clocale>

namespace Platform {

void useUserDefaultLocale() { std::setlocale(LC_ALL, ""); }

} // namespace Platform
