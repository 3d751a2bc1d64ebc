#include "ui/cli/key_verification.h"

#include <vector>

#include "platform/system_error.h"
#include "platform/uncached_file.h"

namespace {

constexpr std::size_t ReadSize = 1 << 20;

struct ImageFile {
  std::string path;
  uint64_t size;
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
    files.push_back({name, record->dataLength});
    total += record->dataLength;
  }
  return files;
}

// Compares one file. False with the reason when it differs or cannot be read.
bool sameFile(Common::IsoImage& image, const ImageFile& file, const std::string& keyPath, uint64_t& compared,
              const std::function<void(uint64_t)>& advanced, std::string& why) {
  Platform::UncachedFile onKey;
  if (!onKey.open(keyPath)) {
    why = "cannot be opened: " + Platform::systemErrorText(Platform::lastSystemError());
    return false;
  }
  Common::string chunk;
  bool more = false;
  if (!image.beginRead(Common::string(file.path.c_str()), chunk, more)) {
    why = "cannot be read from the image";
    return false;
  }
  std::string expected(chunk.c_str(), chunk.length());
  std::string found;
  uint64_t offset = 0;
  bool keyEnded = false;
  for (;;) {
    while (found.size() < expected.size() && !keyEnded) {
      const int64_t got = onKey.read(found, ReadSize);
      if (got < 0) {
        why = "cannot be read: " + Platform::systemErrorText(Platform::lastSystemError());
        return false;
      }
      keyEnded = got == 0;
    }
    const std::size_t common = expected.size() < found.size() ? expected.size() : found.size();
    for (std::size_t i = 0; i < common; ++i)
      if (expected[i] != found[i]) {
        why = "byte " + std::to_string(offset + i) + " differs";
        return false;
      }
    if (common < expected.size()) {
      why = "the key's file is " + std::to_string(offset + found.size()) + " bytes, the image's " +
            std::to_string(file.size);
      return false;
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
    if (chunk.length() == 0 && more) {
      why = "cannot be read from the image";
      return false;
    }
    expected.append(chunk.c_str(), chunk.length());
  }
  // Whatever the key holds beyond the image's file is a difference too.
  if (found.empty() && !keyEnded) {
    const int64_t got = onKey.read(found, ReadSize);
    if (got < 0) {
      why = "cannot be read: " + Platform::systemErrorText(Platform::lastSystemError());
      return false;
    }
  }
  if (!found.empty()) {
    why = "the key's file is longer than the image's " + std::to_string(file.size) + " bytes";
    return false;
  }
  return true;
}

} // namespace

VerificationOutcome verifyExtraction(Common::IsoImage& image, const std::string& root,
                                     const std::function<void(uint64_t, uint64_t)>& progress) {
  VerificationOutcome outcome;
  uint64_t total = 0;
  const std::vector<ImageFile> files = filesOf(image, total);
  uint64_t compared = 0;
  auto advanced = [&](uint64_t done) {
    if (progress)
      progress(done, total);
  };
  advanced(0);
  for (const ImageFile& file : files) {
    const std::string keyPath = root + file.path;
    const uint64_t before = compared;
    if (!sameFile(image, file, keyPath, compared, advanced, outcome.why)) {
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
