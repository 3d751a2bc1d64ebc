#include "transfer/key_verification.h"

#include <vector>

#include "platform/system_error.h"
#include "platform/uncached_file.h"

namespace {

constexpr std::size_t ReadSize = 1 << 20;

struct ImageFile {
  std::string path;
  uint64_t size;
  // Where it is on the key, under the root; the image's path where empty.
  std::string keyPath;
};

// Every file the extraction writes: one per path as the image's lookup
// knows it, the entry it finds among those that share a name.
std::vector<ImageFile> filesOf(const Common::IsoImage& image, uint64_t& total) {
  std::vector<ImageFile> files;
  total = 0;
  for (const auto& [path, record] : image.pathMap) {
    const std::string name(path.c_str(), path.length());
    if (name.empty() || name.back() == '/' || record->isDirectory())
      continue;
    files.push_back({name, record->dataLength, std::string()});
    total += record->dataLength;
  }
  return files;
}

using Difference = VerificationOutcome::Difference;

// The outcome's difference, with what the system said where it refused.
bool differs(VerificationOutcome& outcome, Difference difference) {
  outcome.difference = difference;
  if (difference == Difference::KeyFileNotOpened || difference == Difference::KeyFileNotRead)
    outcome.systemError = Platform::lastSystemError();
  return false;
}

// Compares one file. False with the difference in `outcome` when it differs
// or cannot be read.
bool sameFile(Common::IsoImage& image, const ImageFile& file, const std::string& keyPath, uint64_t& compared,
              const std::function<void(uint64_t)>& advanced, VerificationOutcome& outcome) {
  Platform::UncachedFile onKey;
  if (!onKey.open(keyPath))
    return differs(outcome, Difference::KeyFileNotOpened);
  Common::string chunk;
  bool more = false;
  if (!image.beginRead(Common::string(file.path.c_str()), chunk, more))
    return differs(outcome, Difference::ImageFileNotRead);
  std::string expected(chunk.c_str(), chunk.length());
  std::string found;
  uint64_t offset = 0;
  bool keyEnded = false;
  for (;;) {
    while (found.size() < expected.size() && !keyEnded) {
      const int64_t got = onKey.read(found, ReadSize);
      if (got < 0)
        return differs(outcome, Difference::KeyFileNotRead);
      keyEnded = got == 0;
    }
    const std::size_t common = expected.size() < found.size() ? expected.size() : found.size();
    for (std::size_t i = 0; i < common; ++i)
      if (expected[i] != found[i]) {
        outcome.byte = offset + i;
        return differs(outcome, Difference::ByteDiffers);
      }
    if (common < expected.size()) {
      outcome.keyBytes = offset + found.size();
      outcome.imageBytes = file.size;
      return differs(outcome, Difference::KeyFileShorter);
    }
    expected.erase(0, common);
    found.erase(0, common);
    offset += common;
    compared += common;
    advanced(compared);
    if (!more)
      break;
    chunk = Common::string();
    more = image.readNextChunk(chunk);
    if (chunk.length() == 0 && more)
      return differs(outcome, Difference::ImageFileNotRead);
    expected.append(chunk.c_str(), chunk.length());
  }
  // Whatever the key holds beyond the image's file is a difference too.
  if (found.empty() && !keyEnded) {
    if (onKey.read(found, ReadSize) < 0)
      return differs(outcome, Difference::KeyFileNotRead);
  }
  if (!found.empty()) {
    outcome.imageBytes = file.size;
    return differs(outcome, Difference::KeyFileLonger);
  }
  return true;
}

} // namespace

namespace {

VerificationOutcome verifyFiles(Common::IsoImage& image, const std::string& root, const std::vector<ImageFile>& files,
                                uint64_t total, const std::function<void(uint64_t, uint64_t)>& progress) {
  VerificationOutcome outcome;
  uint64_t compared = 0;
  auto advanced = [&](uint64_t done) {
    if (progress)
      progress(done, total);
  };
  advanced(0);
  for (const ImageFile& file : files) {
    const std::string keyPath = root + (file.keyPath.empty() ? file.path : file.keyPath);
    const uint64_t before = compared;
    if (!sameFile(image, file, keyPath, compared, advanced, outcome)) {
      outcome.same = false;
      outcome.differingFile = keyPath;
      return outcome;
    }
    // Counted as the image's size even where chunks overlapped nothing.
    compared = before + file.size;
    ++outcome.files;
  }
  outcome.bytes = compared;
  return outcome;
}

} // namespace

VerificationOutcome verifyExtraction(Common::IsoImage& image, const std::string& root,
                                     const std::function<void(uint64_t, uint64_t)>& progress) {
  uint64_t total = 0;
  const std::vector<ImageFile> files = filesOf(image, total);
  return verifyFiles(image, root, files, total, progress);
}

VerificationOutcome verifyCommandOutput(Common::IsoImage& image, const std::string& root,
                                        const std::vector<CommandOutput::File>& written,
                                        const std::function<void(uint64_t, uint64_t)>& progress) {
  std::vector<ImageFile> files;
  uint64_t total = 0;
  for (const CommandOutput::File& file : written) {
    // A file the image does not hold cannot be read from it: the comparison
    // says so for that file.
    const Common::IsoDirectoryRecord* record = image.find(Common::string(file.imagePath.c_str()));
    const uint64_t size = record ? record->dataLength : 0;
    files.push_back({file.imagePath, size, file.keyPath});
    total += size;
  }
  return verifyFiles(image, root, files, total, progress);
}
