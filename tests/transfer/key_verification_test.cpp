// Reading an extraction back: each way a key's file can differ from the
// image's is told apart, with the figures a report needs.
#include "transfer/key_verification.h"

#include "tests/support/iso_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

using Difference = VerificationOutcome::Difference;

// Each case starts from a key that matches the image, changes one file at most, and reads the key
// back against the same image. The figures that do not belong to a difference are expected to be
// 0.
TEST(KeyVerification, EachDifferenceIsToldApart) {
  TestSupport::TempDir dir;
  TestSupport::IsoBuilder iso;
  const std::string body = "0123456789abcdef";
  iso.file(TestSupport::IsoBuilder::Root, "a.txt", body);
  iso.file(iso.directory(TestSupport::IsoBuilder::Root, "sub"), "b.txt", "bee");
  const std::filesystem::path imagePath = dir.path() / "image.iso";
  iso.save(imagePath);

  // The changed byte is counted from 0: the body has 16 bytes and only its last one differs, so
  // byte is 15. Cut short gives both lengths, 4 against 16, while the longer key file, really 17
  // bytes, reports only the image's 16.
  struct Case {
    const char* what;
    std::function<void(const TestSupport::TempDir&)> change;
    Difference difference;
    uint64_t byte, keyBytes, imageBytes;
    int systemError;
  } cases[] = {
      {"the same", [](const TestSupport::TempDir&) {}, Difference::None, 0, 0, 0, 0},
      {"a byte changed", [](const TestSupport::TempDir& key) { key.write("a.txt", "0123456789abcdeF"); },
       Difference::ByteDiffers, 15, 0, 0, 0},
      {"cut short", [](const TestSupport::TempDir& key) { key.write("a.txt", "0123"); }, Difference::KeyFileShorter,
       0, 4, 16, 0},
      {"longer", [](const TestSupport::TempDir& key) { key.write("a.txt", "0123456789abcdef+"); },
       Difference::KeyFileLonger, 0, 0, 16, 0},
      {"missing", [](const TestSupport::TempDir& key) { std::filesystem::remove(key.path() / "sub" / "b.txt"); },
       Difference::KeyFileNotOpened, 0, 0, 0, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that one case's change cannot show up in the next.
    TestSupport::TempDir key;
    key.write("a.txt", body);
    key.write("sub/b.txt", "bee");
    c.change(key);
    Common::IsoImage image(Common::string(imagePath.string().c_str()));
    ASSERT_TRUE(image.valid()) << image.failure();
    uint64_t lastDone = 0, lastTotal = 0;
    const VerificationOutcome outcome = verifyExtraction(image, key.str() + "/", [&](uint64_t done, uint64_t total) {
      lastDone = done;
      lastTotal = total;
    });
    EXPECT_EQ(outcome.same, c.difference == Difference::None);
    EXPECT_EQ(outcome.difference, c.difference);
    EXPECT_EQ(outcome.byte, c.byte);
    EXPECT_EQ(outcome.keyBytes, c.keyBytes);
    EXPECT_EQ(outcome.imageBytes, c.imageBytes);
    EXPECT_EQ(outcome.systemError, c.systemError);
    // The total is the image's, 16 + 3 = 19 bytes, whatever the key holds. Checking it in the
    // failing cases too means progress must be reported before a difference ends the run.
    EXPECT_EQ(lastTotal, body.size() + 3);
    if (outcome.same) {
      EXPECT_EQ(outcome.files, 2u);
      EXPECT_EQ(outcome.bytes, body.size() + 3);
      EXPECT_EQ(lastDone, lastTotal);
    } else {
      // Only the missing case touches b.txt; the others that differ change a.txt.
      EXPECT_NE(outcome.differingFile.find(c.difference == Difference::KeyFileNotOpened ? "b.txt" : "a.txt"),
                std::string::npos)
          << outcome.differingFile;
    }
  }
}

} // namespace
