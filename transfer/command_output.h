#pragma once
// What the file-system commands left written on the key: each file a copy or
// move wrote that no later command removed, with the path in the image whose
// bytes it holds, so that the key can be read back and compared with the
// image after the commands, as the extraction's files are before them.

#include <map>
#include <string>
#include <vector>

class CommandOutput {
public:
  struct File {
    std::string keyPath;   // under the image's root, "/" between names
    std::string imagePath; // the image's file it holds
  };

  // `imageRoot` as the commands ran under it ("F:/" or "F:/img1/").
  explicit CommandOutput(std::string imageRoot);

  // A copy wrote `destination` whole from `source`, both full key paths.
  void copied(const std::string& source, const std::string& destination);
  // `target` (a full key path) and everything below it is gone.
  void removed(const std::string& target);

  // In the order of their paths.
  std::vector<File> files() const;

private:
  // The path under the root with "/" between names and no empty or "."
  // names; false for a path outside the root.
  bool relative(const std::string& path, std::string& under) const;
  // The key's FAT compares names without regard to case.
  static std::string folded(const std::string& path);

  std::string root_;
  std::map<std::string, File> files_; // by folded key path
};
