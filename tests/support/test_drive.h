#pragma once
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace TestSupport {

// A real temporary directory that the program reaches by a drive-letter
// path. Natively it is drive E: of a drive table made for the test (the
// table in force before is restored afterwards); under Windows it is a
// directory on a drive the system already has, named by its full path.
class TestDrive {
public:
  TestDrive();
  // Another drive beside `first`: natively the letter given, with the type
  // ("cdrom", "removable", ...) and label the drive table says; under
  // Windows a letter of its own, whose type the system decides.
  TestDrive(const TestDrive& first, char letter, const std::string& type = "", const std::string& label = "");
  ~TestDrive();
  TestDrive(const TestDrive&) = delete;
  TestDrive& operator=(const TestDrive&) = delete;

  // The program's path of the drive's root, without a trailing separator:
  // "E:" natively.
  const std::string& root() const { return root_; }
  // The drive's letter, for code that takes a letter and builds "%c:\" itself.
  // Natively E:. Under Wine the first call links a free letter to the
  // directory (Wine's drive letters are links in its prefix), removed again
  // with the object.
  char letter() const;
  // root() followed by `relative` (which should start with a separator).
  std::string path(const std::string& relative) const { return root_ + relative; }
  // The host's path of a file or directory below the root.
  std::filesystem::path host(const std::string& relative = "") const;
  // Writes a file below the root, creating its folders.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
  TempDir dir_;
  std::filesystem::path hostRoot_;
  std::string root_;
  std::string savedTable_;
  bool ownsTable_ = false;
  std::filesystem::path table_;
  mutable char letter_ = '\0';
  mutable std::string letterLink_;
};

// Lists every difference between two trees (names, kinds and file bytes),
// one per line; empty when they are the same.
std::string compareTrees(const std::filesystem::path& expected, const std::filesystem::path& actual);

} // namespace TestSupport
