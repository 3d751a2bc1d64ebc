#include "platform/drive_table.h"

#include "platform/ascii.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

std::string& tableLocation() {
  static std::string location = [] {
    const char* fromEnvironment = std::getenv("TARNWICK_DRIVE_TABLE");
    return std::string(fromEnvironment && *fromEnvironment ? fromEnvironment : "/run/tarnwick/drives");
  }();
  return location;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Follows the entry so the host path names the real place; an entry that is a
// plain directory rather than a link is used as it is.
bool readEntry(const std::string& name, std::string& out) {
  std::string entry = tableLocation() + "/" + name;
  struct stat info;
  if (lstat(entry.c_str(), &info) != 0)
    return false;
  std::vector<char> target(4096);
  ssize_t n = readlink(entry.c_str(), target.data(), target.size() - 1);
  if (n <= 0) {
    out = entry;
    return true;
  }
  std::string link(target.data(), static_cast<size_t>(n));
  out = link[0] == '/' ? link : tableLocation() + "/" + link;
  return true;
}

std::string entryName(char letter, const char* suffix) { return std::string(1, Ascii::toLower(letter)) + suffix; }

// The first line of a small file of the table. A label or a type word is short:
// the file is read no further than a Windows label buffer would hold.
bool readFirstLine(const std::string& name, std::string& out) {
  FILE* file = std::fopen((tableLocation() + "/" + name).c_str(), "rb");
  if (!file)
    return false;
  char buffer[261];
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  size_t end = 0;
  while (end < n && buffer[end] != '\n' && buffer[end] != '\r' && buffer[end] != '\0')
    ++end;
  out.assign(buffer, end);
  return true;
}

// Joins the components after a drive's root, clamping ".." at the root.
std::string underRoot(const std::string& root, const char* rest) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = rest;; ++p) {
    if (*p == '\0' || isSeparator(*p)) {
      if (part == "..") {
        if (!parts.empty())
          parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (*p == '\0')
        break;
    } else {
      part += *p;
    }
  }
  std::string restText(rest);
  bool trailing = !restText.empty() && isSeparator(restText.back());
  std::string out = root;
  while (out.size() > 1 && out.back() == '/')
    out.pop_back();
  for (const auto& piece : parts)
    out += "/" + piece;
  if (trailing && !parts.empty())
    out += "/";
  return out;
}

} // namespace

void setDriveTableLocation(const std::string& directory) { tableLocation() = directory; }

std::string driveTableLocation() { return tableLocation(); }

bool driveDirectory(char letter, std::string& out) {
  return Ascii::isLetter(letter) && readEntry(entryName(letter, ":"), out);
}

bool driveDevice(char letter, std::string& out) {
  return Ascii::isLetter(letter) && readEntry(entryName(letter, "::"), out);
}

bool driveTypeName(char letter, std::string& out) {
  return Ascii::isLetter(letter) && readFirstLine(entryName(letter, ":type"), out);
}

bool driveLabel(char letter, std::string& out) {
  return Ascii::isLetter(letter) && readFirstLine(entryName(letter, ":label"), out);
}

bool hostPath(const char* path, std::string& out) {
  // "\\.\F:" names the volume itself.
  if (isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '.' && isSeparator(path[3]) &&
      Ascii::isLetter(path[4]) && path[5] == ':' && path[6] == '\0') {
    if (driveDevice(path[4], out))
      return true;
    errno = ENOENT;
    return false;
  }
  if (Ascii::isLetter(path[0]) && path[1] == ':') {
    std::string root;
    if (!driveDirectory(path[0], root)) {
      errno = ENOENT;
      return false;
    }
    out = underRoot(root, path + 2);
    return true;
  }
  out = path;
  for (char& c : out)
    if (c == '\\')
      c = '/';
  return true;
}

} // namespace Platform
