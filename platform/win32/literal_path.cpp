/*
 * Rewrites a path that holds a reserved device name: it is made absolute, split into a root and a
 * list of names, and joined again behind the literal prefix. Slashes are turned first, because the
 * prefix checks and the split look for backslashes only. The split relies on absolutePath for a
 * path that begins with a drive or a server.
 */
#include "platform/win32/literal_path.h"

#include <vector>
#include <windows.h>

#include "platform/ascii.h"
#include "platform/reserved_device_name.h"
#include "platform/win32/utf16.h"

namespace Platform {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string currentDirectory() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(size, L'\0');
  // The first call counts the terminating NUL and this one does not, so a length not below size
  // means the directory changed to a longer one in between; the result is then empty.
  DWORD length = GetCurrentDirectoryW(size, directory.data());
  directory.resize(length < size ? length : 0);
  return toUtf8(directory);
}

// The directory a drive-relative path ("E:name") starts from.
std::string currentDirectoryOf(char drive) {
  const wchar_t relative[] = {static_cast<wchar_t>(drive), L':', L'.', L'\0'};
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(relative, MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? toUtf8(std::wstring(full, length)) : std::string(1, drive) + ":\\";
}

// "E:\..." or "\\server\share\..." for any path: relative ones are put under
// the directory they start from. Separators are "\" already.
std::string absolutePath(const std::string& path) {
  if (startsWith(path, "\\\\"))
    return path;
  if (path.size() >= 2 && Ascii::isLetter(path[0]) && path[1] == ':')
    return path.size() >= 3 && path[2] == '\\' ? path : currentDirectoryOf(path[0]) + "\\" + path.substr(2);
  std::string current = currentDirectory();
  if (startsWith(path, "\\")) // from the root of the current drive
    return startsWith(current, "\\\\") ? current + path : current.substr(0, 2) + path;
  return current + "\\" + path;
}

} // namespace

std::string systemPath(const char* path) {
  if (!hasReservedDeviceName(path))
    return path;
  std::string p = path;
  for (char& c : p)
    if (c == '/')
      c = '\\';
  if (startsWith(p, "\\\\?\\") || startsWith(p, "\\\\.\\"))
    return p;
  p = absolutePath(p);

  // The root the literal form keeps as it is: "\\?\E:" or "\\?\UNC\server\share".
  std::string root;
  size_t rest;
  if (startsWith(p, "\\\\")) {
    // In "\\server\share\dir" server is 8 and share is 14, so the root becomes
    // "\\?\UNC\server\share" and the names start at "\dir".
    size_t server = p.find('\\', 2);
    size_t share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
    rest = share == std::string::npos ? p.size() : share;
    root = "\\\\?\\UNC\\" + p.substr(2, rest - 2);
  } else {
    root = "\\\\?\\" + p.substr(0, 2);
    rest = 2;
  }

  std::vector<std::string> names;
  size_t start = rest;
  while (start < p.size()) {
    size_t end = p.find('\\', start);
    if (end == std::string::npos)
      end = p.size();
    std::string name = p.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".")
      continue;
    if (name == "..") {
      // At the root there is nothing to go up from, so ".." is dropped there.
      if (!names.empty())
        names.pop_back();
      continue;
    }
    // Only a name that ends the path is stripped in full: "aux. ." becomes "aux", while a folder
    // "aux.." on the way keeps one dot.
    if (end == p.size()) {
      while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    } else if (name.back() == '.') {
      name.pop_back();
    }
    if (!name.empty())
      names.push_back(name);
  }
  std::string literal = root;
  for (const std::string& name : names)
    literal += "\\" + name;
  // "E:\aux\.." leaves no names and must give "\\?\E:\", as without the backslash it would name
  // the volume.
  if (names.empty())
    literal += "\\";
  return literal;
}

std::wstring widePath(const char* path) { return toWide(systemPath(path)); }

} // namespace Platform
