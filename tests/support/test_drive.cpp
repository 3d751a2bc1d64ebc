#include "tests/support/test_drive.h"

#include "platform/drive_table.h"

#include <fstream>
#include <set>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/utf16.h"
#endif

namespace TestSupport {

#ifdef _WIN32
namespace {

// The Unix path Wine keeps a Windows path at; empty outside Wine.
std::string unixPathOf(const std::wstring& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = convert ? convert(path.c_str()) : nullptr;
  std::string out = unix ? unix : "";
  if (unix)
    HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Runs a Unix program from inside Wine, which starts it but cannot wait for
// it. The command line is UTF-8, as Wine's Unix paths are in a UTF-8 locale.
void runUnix(const std::string& commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring line = Platform::toWide(commandLine);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

} // namespace
#endif

TestDrive::TestDrive() : hostRoot_(dir_.path() / "e") {
  std::filesystem::create_directories(hostRoot_);
#ifdef _WIN32
  root_ = hostRoot_.string();
#else
  std::filesystem::path table = dir_.path() / "drives";
  std::filesystem::create_directories(table);
  std::filesystem::create_directory_symlink(hostRoot_, table / "e:");
  savedTable_ = Platform::driveTableLocation();
  Platform::setDriveTableLocation(table.string());
  ownsTable_ = true;
  table_ = table;
  root_ = "E:";
  letter_ = 'E';
#endif
}

TestDrive::TestDrive(const TestDrive& first, char letter, const std::string& type, const std::string& label)
    : hostRoot_(dir_.path() / "drive") {
  std::filesystem::create_directories(hostRoot_);
#ifdef _WIN32
  (void)first;
  (void)letter;
  (void)type;
  (void)label;
  root_ = hostRoot_.string();
#else
  const std::filesystem::path& table = first.table_;
  const std::string name(1, static_cast<char>(letter - 'A' + 'a'));
  std::filesystem::create_directory_symlink(hostRoot_, table / (name + ":"));
  if (!type.empty())
    std::ofstream(table / (name + ":type")) << type << "\n";
  if (!label.empty())
    std::ofstream(table / (name + ":label")) << label << "\n";
  root_ = std::string(1, letter) + ":";
  letter_ = letter;
#endif
}

TestDrive::~TestDrive() {
#ifndef _WIN32
  if (ownsTable_)
    Platform::setDriveTableLocation(savedTable_);
#else
  if (!letterLink_.empty())
    runUnix("Z:\\bin\\rm \"" + letterLink_ + "\"");
#endif
}

#ifndef _WIN32
char TestDrive::letter() const { return letter_; }
#else
char TestDrive::letter() const {
  if (letter_)
    return letter_;
  // The prefix's drive links sit beside drive C:'s.
  std::string devices = unixPathOf(L"C:\\");
  while (!devices.empty() && devices.back() == '/')
    devices.pop_back();
  devices = devices.substr(0, devices.rfind('/'));
  const std::string target = unixPathOf(hostRoot_.wstring());
  if (devices.empty() || target.empty())
    throw std::runtime_error("a drive letter for a test needs Wine");
  // Links left by a test that was killed point nowhere: they go first.
  runUnix("Z:\\bin\\sh -c \"find '" + devices + "' -maxdepth 1 -xtype l -name '?:' -delete\"");
  // Tests running side by side race for the letters: a link is ours when
  // our own command made it, which it tells by a file in our directory.
  const DWORD used = GetLogicalDrives();
  for (char candidate = 'K'; candidate <= 'Y'; ++candidate) {
    if (used & (1u << (candidate - 'A')))
      continue;
    const std::string link = devices + "/" + static_cast<char>(candidate - 'A' + 'a') + ":";
    const std::string made = "linked-" + std::string(1, candidate);
    // -n: a letter already linked to a folder (one the system has not
    // reported yet) makes ln fail instead of linking inside that folder.
    runUnix("Z:\\bin\\sh -c \"ln -sn '" + target + "' '" + link + "' && touch '" + target + "/" + made + "'\"");
    bool ours = false;
    for (int wait = 0; wait < 300 && !ours; ++wait) {
      ours = std::filesystem::exists(hostRoot_ / made);
      if (!ours)
        Sleep(10);
    }
    if (!ours)
      continue;
    letterLink_ = link;
    // Wine may take a moment to see a new letter.
    const std::string probe = std::string(1, candidate) + ":\\" + made;
    for (int wait = 0; wait < 1000 && GetFileAttributesA(probe.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
      Sleep(10);
    std::filesystem::remove(hostRoot_ / made);
    if (GetFileAttributesA((std::string(1, candidate) + ":\\").c_str()) == INVALID_FILE_ATTRIBUTES)
      throw std::runtime_error("drive letter " + std::string(1, candidate) + ": never appeared");
    letter_ = candidate;
    return letter_;
  }
  throw std::runtime_error("no drive letter left for a test");
}
#endif

std::filesystem::path TestDrive::host(const std::string& relative) const {
  std::string rest = relative;
  for (char& c : rest)
    if (c == '\\')
      c = '/';
  while (!rest.empty() && rest[0] == '/')
    rest.erase(0, 1);
  return rest.empty() ? hostRoot_ : hostRoot_ / rest;
}

std::filesystem::path TestDrive::write(const std::string& relative, const std::string& bytes) const {
  auto target = host(relative);
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + target.string());
  return target;
}

namespace {

std::set<std::string> entryNames(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

void compareInto(const std::filesystem::path& expected, const std::filesystem::path& actual,
                 const std::string& relative, std::string& report) {
  auto want = entryNames(expected);
  auto have = entryNames(actual);
  for (const auto& name : want)
    if (!have.count(name))
      report += "missing: " + relative + name + "\n";
  for (const auto& name : have)
    if (!want.count(name))
      report += "extra: " + relative + name + "\n";
  for (const auto& name : want) {
    if (!have.count(name))
      continue;
    auto e = expected / name;
    auto a = actual / name;
    bool eDir = std::filesystem::is_directory(e);
    if (eDir != std::filesystem::is_directory(a)) {
      report += "kind differs: " + relative + name + "\n";
    } else if (eDir) {
      compareInto(e, a, relative + name + "/", report);
    } else if (readWholeFile(e) != readWholeFile(a)) {
      report += "bytes differ: " + relative + name + "\n";
    }
  }
}

} // namespace

std::string compareTrees(const std::filesystem::path& expected, const std::filesystem::path& actual) {
  std::string report;
  compareInto(expected, actual, "", report);
  return report;
}

} // namespace TestSupport
