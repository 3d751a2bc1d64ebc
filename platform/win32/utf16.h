#pragma once
// The core keeps every name, path and text in UTF-8; the system's Unicode
// entry points take UTF-16. Every such text crosses here, at the door and
// once, so a folder or label in Japanese or with accents reaches the system
// and comes back as written whatever the system's code page is.

#include <string>

namespace Platform {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);
// Up to the first NUL of a system buffer.
std::string toUtf8(const wchar_t* wide);

} // namespace Platform
