// The system's format service with our FAT32 format behind it: used on a
// volume above 32 GiB that the service refused, and nowhere else. The
// volumes are sparse image files, which the raw-volume door opens on every
// system (under Wine through the Windows door).

#include "devices/large_volume_format.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t GiB = 1ull << 30;

// The system's service: one progress event, then the end it is told to
// give, as fmifs does when it refuses FAT32 above 32 GiB.
class SystemService : public Platform::FormatService {
public:
  bool succeeds = false;
  std::vector<std::string> roots;
  bool prepare() override { return true; }
  void release() override {}
  void quickFormatFat32(const char* root, const char*, const Platform::FormatListener& listener) override {
    roots.push_back(root);
    listener(Platform::FormatEvent::progress(0));
    listener(Platform::FormatEvent::done(succeeds, succeeds ? "" : "FAT32 is not offered for this size"));
  }
};

std::string bytesAt(const fs::path& image, uint64_t offset, size_t size) {
  std::ifstream in(image, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  return bytes;
}

} // namespace

TEST(LargeVolumeFormat, OurFormatOnlyWhereTheSystemRefusesAVolumeAbove32GiB) {
  struct Case {
    const char* what;
    uint64_t bytes; // 0: no volume there
    bool systemSucceeds;
    bool ours;
    std::vector<std::string> notices;
    const char* reason;
  } cases[] = {
      {"64 GiB refused by the system", 64 * GiB, false, true, {}, ""},
      {"64 GiB formatted by the system", 64 * GiB, true, false, {"progress", "done1"}, ""},
      {"32 GiB refused by the system", 32 * GiB, false, false, {"progress", "done0"},
       "FAT32 is not offered for this size"},
      {"no volume", 0, false, false, {"progress", "done0"}, "FAT32 is not offered for this size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSupport::TempDir work;
    const fs::path image = work.path() / "volume.img";
    if (c.bytes) {
      // Its last byte written: a file with a hole before it, where
      // resize_file of the Windows build stops at 2 GiB.
      std::ofstream out(image, std::ios::binary);
      out.seekp(static_cast<std::streamoff>(c.bytes - 1));
      out.put('\0');
    }
    SystemService system;
    system.succeeds = c.systemSucceeds;
    Devices::LargeVolumeFormatService service(system, [] { return 0x5EED1234u; });
    // The events in order: "progress" and "done<outcome>", and the reason
    // of the end.
    std::vector<std::string> seen;
    std::string reason = "no end";
    service.quickFormatFat32(image.string().c_str(), "Big Key", [&](const Platform::FormatEvent& event) {
      if (event.kind == Platform::FormatEvent::Kind::Progress) {
        seen.push_back("progress");
        return;
      }
      seen.push_back(event.succeeded ? "done1" : "done0");
      reason = event.reason;
    });
    EXPECT_EQ(system.roots, std::vector<std::string>{image.string()});
    EXPECT_EQ(reason, c.reason);
    if (!c.ours) {
      EXPECT_EQ(seen, c.notices);
      if (c.bytes) {
        EXPECT_EQ(bytesAt(image, 0, 512), std::string(512, '\0'));
      }
      continue;
    }
    // The system's progress, then ours, and one end: ours.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "progress");
    EXPECT_EQ(seen.back(), "done1");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "done0"), 0);
    const std::string boot = bytesAt(image, 0, 512);
    EXPECT_EQ(boot.substr(82, 8), "FAT32   ");
    EXPECT_EQ(static_cast<unsigned char>(boot[13]), 64u); // 32 KiB clusters
    EXPECT_EQ(boot.substr(71, 11), "BIG KEY    ");
    EXPECT_EQ(boot.substr(510, 2), "\x55\xAA");
#ifdef __linux__
    EXPECT_EQ(std::system(("fsck.fat -n '" + image.string() + "' >/dev/null 2>&1").c_str()), 0);
#endif
  }
}
