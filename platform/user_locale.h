#pragma once

namespace Platform {

// Puts the C runtime's locale, every category, to the user's default, as the
// runtime's own conversions and comparisons should follow the user's settings.
// Process-wide.
void useUserDefaultLocale();

} // namespace Platform
