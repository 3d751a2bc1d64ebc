#include "platform/win32/utf16.h"

#include <cwchar>
#include <windows.h>

namespace Platform {

std::wstring toWide(const std::string& utf8) {
  if (utf8.empty())
    return {};
  // Bytes that are not UTF-8 become U+FFFD rather than ending the text, so a
  // damaged name still shows what it can.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string toUtf8(const std::wstring& wide) {
  if (wide.empty())
    return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string toUtf8(const wchar_t* wide) { return wide ? toUtf8(std::wstring(wide, std::wcslen(wide))) : std::string(); }

} // namespace Platform
