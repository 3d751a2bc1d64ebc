#pragma once
// Reads every file an extraction put on the key back from the key, past the
// system's cache, and compares it with the image byte for byte: what the
// key holds, not what was meant to be written, is what is compared.

#include <cstdint>
#include <functional>
#include <string>

#include "common/iso/iso_image.h"
#include "transfer/command_output.h"

struct VerificationOutcome {
  // Why a file is not the image's; the host has the words for each.
  enum class Difference : uint8_t {
    None,
    KeyFileNotOpened, // systemError says why
    KeyFileNotRead,   // systemError says why
    ImageFileNotRead,
    ByteDiffers,    // at `byte`
    KeyFileShorter, // the key's file has `keyBytes`, the image's `imageBytes`
    KeyFileLonger,  // than the image's `imageBytes`
  };

  bool same = true;
  // The first file that differs, as the key's path, and how.
  std::string differingFile;
  Difference difference = Difference::None;
  int systemError = 0;
  uint64_t byte = 0;
  uint64_t keyBytes = 0;
  uint64_t imageBytes = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;
};

// `root` is where the image was extracted ("F:/" or "F:/img1/"). `progress`
// is told the bytes compared so far and the bytes to compare.
VerificationOutcome verifyExtraction(Common::IsoImage& image, const std::string& root,
                                     const std::function<void(uint64_t, uint64_t)>& progress);

// The same for the files the file-system commands wrote, after them: each
// compared with the image's file whose bytes it holds.
VerificationOutcome verifyCommandOutput(Common::IsoImage& image, const std::string& root,
                                        const std::vector<CommandOutput::File>& written,
                                        const std::function<void(uint64_t, uint64_t)>& progress);
