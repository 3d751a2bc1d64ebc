// Our FAT32 format: the layout it chooses, how it reports, and the file
// systems it makes on sparse image files of today's key sizes, checked by
// fsck.fat and written and read by mtools, and set beside mkfs.fat's.

#include "common/fat/fat32_formatter.h"
#include "platform/raw_volume.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <vector>

#ifdef __linux__
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using Common::Fat32Layout;

constexpr uint64_t MiB = 1ull << 20;
constexpr uint64_t GiB = 1ull << 30;

// A listener that keeps the events of a format, in order: "p<percent>" and
// "done<outcome>".
Platform::FormatListener recordInto(std::vector<std::string>& seen) {
  return [&seen](const Platform::FormatEvent& event) {
    if (event.kind == Platform::FormatEvent::Kind::Progress)
      seen.push_back("p" + std::to_string(event.percent));
    else
      seen.push_back(event.succeeded ? "done1" : "done0");
  };
}

// A volume in memory that keeps what was written, by sector, and can fail
// the write at a given count.
class MemoryVolume : public Platform::RawVolume {
public:
  explicit MemoryVolume(uint64_t sectors) { extent_.sectors = sectors; }
  Platform::RawVolumeExtent extent() const override { return extent_; }
  bool write(uint64_t sector, const void* data, uint32_t bytes) override {
    if (writes++ == failAt)
      return false;
    const auto* from = static_cast<const unsigned char*>(data);
    for (uint32_t at = 0; at < bytes; at += 512)
      if (std::any_of(from + at, from + at + 512, [](unsigned char b) { return b != 0; }))
        sectors[sector + at / 512].assign(from + at, from + at + 512);
    order.push_back(sector);
    return true;
  }
  bool flush() override { return true; }

  Platform::RawVolumeExtent extent_;
  int writes = 0;
  int failAt = -1;
  std::map<uint64_t, std::vector<unsigned char>> sectors; // those not all zeros
  std::vector<uint64_t> order;                             // the first sector of each write
};

uint32_t le32(const std::vector<unsigned char>& s, size_t at) {
  return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | uint32_t(s[at + 3]) << 24;
}

} // namespace

// The cluster size of the FAT32 standard's table at each of its steps,
// and a data area on a cluster boundary with a FAT that covers every
// cluster.
TEST(Fat32Layout, ClusterSizeByVolumeSizeAndAlignedDataArea) {
  struct Case {
    uint64_t bytes;
    uint32_t clusterBytes; // 0: no FAT32 of this size
  } cases[] = {
      {32 * MiB, 0},           {66600 * 512ull, 0},      {260 * MiB, 512},        {260 * MiB + 512, 4096},
      {8 * GiB, 4096},         {8 * GiB + 512, 8192},    {16 * GiB, 8192},        {16 * GiB + 512, 16384},
      {32 * GiB, 16384},       {32 * GiB + 512, 32768},  {64 * GiB, 32768},       {256 * GiB, 32768},
      {2048 * GiB, 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Fat32Layout layout;
    const bool made = Common::fat32LayoutFor(c.bytes / 512, 512, layout);
    EXPECT_EQ(made, c.clusterBytes != 0);
    if (!made)
      continue;
    EXPECT_EQ(layout.clusterBytes(), c.clusterBytes);
    EXPECT_EQ(layout.dataStartSector() % layout.sectorsPerCluster, 0u);
    EXPECT_GE(layout.reservedSectors, 32u);
    EXPECT_GE(uint64_t(layout.fatSectors) * 128, uint64_t(layout.clusters) + 2);
    EXPECT_GE(layout.clusters, 65525u);
    // The data area holds the clusters, and less than one more.
    const uint64_t dataSectors = layout.totalSectors - layout.dataStartSector();
    EXPECT_EQ(dataSectors / layout.sectorsPerCluster, layout.clusters);
  }
  // A volume of 4 KiB sectors gets the same cluster bytes.
  Fat32Layout large;
  ASSERT_TRUE(Common::fat32LayoutFor(64 * GiB / 4096, 4096, large));
  EXPECT_EQ(large.clusterBytes(), 32768u);
  EXPECT_EQ(large.sectorsPerCluster, 8u);
}

TEST(Fat32Label, UpperCaseElevenCharactersWithoutForbiddenOnes) {
  const std::pair<std::string, std::string> cases[] = {
      {"rescue", "RESCUE     "},     {"Recovery Disk 2", "RECOVERY DI"}, {"a.b:c*", "A_B_C_     "},
      {"", ""},                       {"   ", ""},                        {"caf\xC3\xA9", "CAF__      "},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(Common::fat32Label(given), expected) << given;
}

// Progress notices that only grow, up to 100, then one end notice; the boot
// sector is written last, so that a format cut short leaves none, and its
// end notice says it failed.
TEST(Fat32Format, ReportsAsTheSystemsServiceAndWritesTheBootSectorLast) {
  std::vector<std::string> seen;
  const Platform::FormatListener record = recordInto(seen);
  MemoryVolume volume(64 * GiB / 512);
  Fat32Layout layout;
  ASSERT_TRUE(Common::writeFat32FileSystem(volume, "Rescue", 0x12345678, record, layout));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), "done1");
  EXPECT_EQ(seen[seen.size() - 2], "p100");
  for (size_t i = 1; i + 1 < seen.size(); ++i)
    EXPECT_LT(std::stoi(seen[i - 1].substr(1)), std::stoi(seen[i].substr(1)));
  EXPECT_EQ(volume.order.back(), 0u);
  const std::vector<unsigned char>& boot = volume.sectors.at(0);
  EXPECT_EQ(le32(boot, 67), 0x12345678u);
  EXPECT_EQ(std::string(boot.begin() + 71, boot.begin() + 82), "RESCUE     ");
  EXPECT_EQ(volume.sectors.at(6), boot);
  // The label's entry in the root directory's cluster.
  EXPECT_EQ(std::string(volume.sectors.at(layout.dataStartSector()).begin(),
                        volume.sectors.at(layout.dataStartSector()).begin() + 11),
            "RESCUE     ");

  for (int failAt : {0, 3}) {
    SCOPED_TRACE(failAt);
    seen.clear();
    MemoryVolume failing(64 * GiB / 512);
    failing.failAt = failAt;
    EXPECT_FALSE(Common::writeFat32FileSystem(failing, "", 1, record, layout));
    EXPECT_EQ(seen.back(), "done0");
    EXPECT_EQ(failing.sectors.count(0), 0u);
  }

  seen.clear();
  MemoryVolume tiny(16 * MiB / 512);
  EXPECT_FALSE(Common::writeFat32FileSystem(tiny, "", 1, record, layout));
  EXPECT_EQ(seen, std::vector<std::string>{"done0"});
  EXPECT_TRUE(tiny.order.empty());
}

#ifdef __linux__

namespace {

std::string commandOutput(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The bytes the file system holds for a file, holes left out.
uint64_t allocatedBytes(const fs::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_blocks) * 512 : ~0ull;
}

bool toolsPresent() {
  int status = 0;
  commandOutput("command -v fsck.fat && command -v mcopy && command -v mdir && command -v mkfs.fat", status);
  return status == 0;
}

// "used/total" clusters as fsck.fat counts them.
std::pair<uint64_t, uint64_t> fsckClusters(const std::string& report) {
  std::smatch found;
  if (!std::regex_search(report, found, std::regex(R"((\d+)/(\d+) clusters)")))
    return {0, 0};
  return {std::stoull(found[1]), std::stoull(found[2])};
}

// What fsck.fat -v says of a layout: cluster bytes, reserved sectors, FAT
// sectors, first data sector.
std::string fsckLayout(const std::string& report) {
  std::smatch cluster, reserved, fat, data;
  std::regex_search(report, cluster, std::regex(R"((\d+) bytes per cluster)"));
  std::regex_search(report, reserved, std::regex(R"((\d+) reserved sectors)"));
  std::regex_search(report, fat, std::regex(R"(= (\d+) sectors\))"));
  std::regex_search(report, data, std::regex(R"(Data area starts at byte \d+ \(sector (\d+)\))"));
  if (cluster.empty() || reserved.empty() || fat.empty() || data.empty())
    return "not read: " + report;
  return "cluster " + cluster[1].str() + ", reserved " + reserved[1].str() + ", FAT " + fat[1].str() + ", data at " +
         data[1].str();
}

} // namespace

// Sparse images of 64 GB, 256 GB and 2 TiB formatted by us: fsck.fat finds
// nothing wrong, mtools writes files and reads them back, and fsck.fat, the
// FSInfo sector and mtools agree on the free space. mkfs.fat's layout of the
// same size is printed beside ours, with the same cluster size.
TEST(Fat32FormatOnImages, TodaysKeySizes) {
  if (!toolsPresent())
    GTEST_SKIP() << "fsck.fat, mkfs.fat or mtools are not installed";
  TestSupport::TempDir work;
  const fs::path content = work.write("content.bin", std::string(300000, 'x') + "end");
  const fs::path small = work.write("small.txt", "a key of today\n");
  for (uint64_t bytes : {64 * GiB, 256 * GiB, 2048 * GiB}) {
    SCOPED_TRACE(bytes);
    const fs::path image = work.path() / "key.img";
    const fs::path theirs = work.path() / "theirs.img";
    { std::ofstream(image, std::ios::binary); }
    fs::resize_file(image, bytes);
    Fat32Layout layout;
    std::vector<std::string> seen;
    const auto start = std::chrono::steady_clock::now();
    {
      std::unique_ptr<Platform::RawVolume> volume = Platform::openRawVolume(image.string());
      ASSERT_TRUE(volume);
      ASSERT_TRUE(Common::writeFat32FileSystem(*volume, "Big Key", 0xC0FFEE, recordInto(seen), layout));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(seen.back(), "done1");
    // Only the file system's own sectors were written: the image stays
    // sparse, holding little more than the reserved area, the FATs and the
    // root directory's cluster.
    const uint64_t metadata =
        (uint64_t(layout.reservedSectors) + uint64_t(Fat32Layout::fatCount) * layout.fatSectors +
         layout.sectorsPerCluster) * 512;
    EXPECT_LE(allocatedBytes(image), metadata + MiB);

    int status = 0;
    std::string report = commandOutput("fsck.fat -n -v " + quoted(image), status);
    EXPECT_EQ(status, 0) << report;
    // The root directory's cluster is the one in use.
    EXPECT_EQ(fsckClusters(report), (std::pair<uint64_t, uint64_t>{1, layout.clusters})) << report;
    const std::string ours = fsckLayout(report);

    const std::string mtools = "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 ";
    const std::string at = " -i " + quoted(image) + " ";
    std::string copied = commandOutput(mtools + "mmd" + at + "::/big && " + mtools + "mcopy" + at + quoted(content) +
                                           " ::/big/content.bin && " + mtools + "mcopy" + at + quoted(small) + " ::/",
                                       status);
    ASSERT_EQ(status, 0) << copied;
    const fs::path back = work.path() / "back.bin";
    fs::remove(back);
    commandOutput(mtools + "mcopy" + at + "::/big/content.bin " + quoted(back), status);
    EXPECT_EQ(TestSupport::readWholeFile(back), TestSupport::readWholeFile(content));

    report = commandOutput("fsck.fat -n -v " + quoted(image), status);
    EXPECT_EQ(status, 0) << report;
    // The root directory, the folder, and the files' clusters.
    const uint64_t used = 1 + 1 + (300003 + layout.clusterBytes() - 1) / layout.clusterBytes() + 1;
    EXPECT_EQ(fsckClusters(report), (std::pair<uint64_t, uint64_t>{used, layout.clusters})) << report;
    const std::string listing = commandOutput(mtools + "mdir" + at + "::/", status);
    std::smatch free;
    ASSERT_TRUE(std::regex_search(listing, free, std::regex(R"(([\d ]+) bytes free)"))) << listing;
    const std::string digits = std::regex_replace(free[1].str(), std::regex(" "), "");
    EXPECT_EQ(std::stoull(digits), (layout.clusters - used) * layout.clusterBytes()) << listing;
    fs::remove(image);

    { std::ofstream(theirs, std::ios::binary); }
    fs::resize_file(theirs, bytes);
    std::string made = commandOutput("mkfs.fat -F 32 " + quoted(theirs), status);
    ASSERT_EQ(status, 0) << made;
    const std::string theirLayout = fsckLayout(commandOutput("fsck.fat -n -v " + quoted(theirs), status));
    fs::remove(theirs);
    EXPECT_EQ(ours.substr(0, ours.find(',')), theirLayout.substr(0, theirLayout.find(',')));
    std::printf("%llu GiB in %.2f s; ours: %s; mkfs.fat: %s\n", static_cast<unsigned long long>(bytes / GiB),
                seconds, ours.c_str(), theirLayout.c_str());
  }
}

#endif
