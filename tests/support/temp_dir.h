#pragma once
#include <filesystem>
#include <string>

namespace TestSupport {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes `bytes` to a file below the directory, creating parent folders.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
  std::filesystem::path path_;
};

std::string readWholeFile(const std::filesystem::path& path);

} // namespace TestSupport
