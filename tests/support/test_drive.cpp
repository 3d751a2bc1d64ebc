#include "tests/support/test_drive.h"

#include "platform/drive_table.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace TestSupport {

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
  root_ = "E:";
#endif
}

TestDrive::~TestDrive() {
#ifndef _WIN32
  Platform::setDriveTableLocation(savedTable_);
#endif
}

#ifndef _WIN32
char TestDrive::letter() const { return 'E'; }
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
