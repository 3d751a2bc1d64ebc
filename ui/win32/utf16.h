#pragma once
// The wizard keeps its texts in UTF-8; the window system's Unicode entry
// points take UTF-16. Every text crosses here, so a product name in Japanese
// or with accents shows as written whatever the system's code page is.

#include <string>

namespace Win32Host {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

} // namespace Win32Host
