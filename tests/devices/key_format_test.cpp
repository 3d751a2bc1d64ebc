#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"

#include <gtest/gtest.h>

namespace {

using Notice = KeyFakes::FormatService::Notice;
constexpr Notice progress{0, true, 40};
constexpr Notice structureProgress{12, true, 0};
constexpr Notice serviceError{5, true, 0};
constexpr Notice succeeded{11, true, 1};
constexpr Notice failed{11, true, 0};
constexpr Notice endWithoutOutcome{11, false, 0};

class KeyFormat : public ::testing::Test {
protected:
  void SetUp() override {
    system.devices.devices["\\\\.\\PhysicalDrive1"].geometry = {1958, 11, 255, 63, 512};
    system.devices.devices["\\\\.\\E:"].hasGeometry = false;
  }

  TargetKey& openKey() {
    key.isUsbKey['E' - 'A'] = true;
    key.diskNumber['E' - 'A'] = 1;
    key.Open('E');
    return key;
  }

  KeyFakes::System system;
  TargetKey key{system.platform(), system.host};
};

TEST_F(KeyFormat, TheOutcomeIsTheEndNoticesAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<Notice> notices;
    bool formatted;
  } cases[] = {
      {"progress then success", {progress, structureProgress, succeeded}, true},
      {"failure", {progress, failed}, false},
      {"failure, then more callbacks and even a success", {failed, progress, serviceError, succeeded}, false},
      {"progress alone, no end notice", {progress, progress}, true},
      {"the service's own error notices are not the end", {serviceError, succeeded}, true},
      {"an end notice without its outcome", {endWithoutOutcome}, false},
  };
  openKey();
  for (const Case& c : cases) {
    system.format.notices = c.notices;
    EXPECT_EQ(key.Format("NWKEY"), c.formatted) << c.what;
    EXPECT_EQ(key.formatFailed, c.formatted ? 0 : 1) << c.what;
  }
  // Each format starts afresh: the failures above did not stick.
  EXPECT_EQ(system.format.calls.size(), std::size(cases));
}

TEST_F(KeyFormat, TheServiceGetsTheRootAndTheLabelAsGiven) {
  openKey();
  system.format.notices = {succeeded};
  for (const char* label : {"", "ABCDEFGHIJK", "Label With Spaces"}) {
    system.format.calls.clear();
    EXPECT_TRUE(key.Format(label));
    ASSERT_EQ(system.format.calls.size(), 1u);
    EXPECT_EQ(system.format.calls[0].first, "E:\\");
    EXPECT_EQ(system.format.calls[0].second, label);
  }
}

TEST_F(KeyFormat, NoHandleOfOursIsOpenWhileTheServiceFormats) {
  openKey();
  size_t openDuringFormat = 99;
  system.format.during = [&] { openDuringFormat = system.devices.openHandles.size(); };
  system.format.notices = {succeeded};
  system.devices.trace.clear();
  EXPECT_TRUE(key.Format("NWKEY"));
  EXPECT_EQ(openDuringFormat, 0u);
  // Before and after: the first sectors are read through fresh handles
  // twice, and at the end nothing stays open.
  int reads = 0;
  for (const std::string& line : system.devices.trace)
    if (line.rfind("read ", 0) == 0) {
      ++reads;
      EXPECT_NE(line.find(" at 0"), std::string::npos) << line;
    }
  EXPECT_EQ(reads, 8);
  EXPECT_TRUE(system.devices.openHandles.empty());
  EXPECT_EQ(key.volumeHandle, Platform::invalidDeviceHandle);
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
}

TEST_F(KeyFormat, WithoutTheServiceNothingIsFormatted) {
  KeyFakes::System bare;
  bare.format.available = false;
  bare.devices.devices = system.devices.devices;
  TargetKey keyWithoutService(bare.platform(), bare.host);
  EXPECT_EQ(keyWithoutService.formatEntry, nullptr);
  keyWithoutService.diskNumber['E' - 'A'] = 1;
  keyWithoutService.Open('E');
  EXPECT_FALSE(keyWithoutService.Format("NWKEY"));
  EXPECT_EQ(keyWithoutService.formatFailed, 1);
  EXPECT_TRUE(bare.format.calls.empty());
  EXPECT_TRUE(bare.devices.openHandles.empty());
}

TEST_F(KeyFormat, NoKeySelectedFormatsNothing) {
  system.format.notices = {succeeded};
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_TRUE(system.format.calls.empty());
}

// The service's callback carries no context; it must reach the key being
// formatted and no other.
TEST_F(KeyFormat, NoticesReachOnlyTheKeyThatIsFormatting) {
  openKey();
  KeyFakes::System otherSystem;
  otherSystem.devices.devices = system.devices.devices;
  TargetKey other(otherSystem.platform(), otherSystem.host);
  other.diskNumber['E' - 'A'] = 1;
  other.Open('E');

  system.format.notices = {failed};
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_EQ(other.formatFailed, 0);

  // A notice when no format runs changes no key.
  unsigned char failure = 0;
  key.formatFailed = 0;
  EXPECT_TRUE(TargetKey::FormatCallback(11, 0, &failure));
  EXPECT_EQ(key.formatFailed, 0);
  EXPECT_EQ(other.formatFailed, 0);

  // A second key may not format while the first one's service runs: its
  // notices could not be told apart.
  otherSystem.format.notices = {succeeded};
  bool otherFormatted = true;
  system.format.notices = {succeeded};
  system.format.during = [&] { otherFormatted = other.Format("OTHER"); };
  EXPECT_TRUE(key.Format("NWKEY"));
  EXPECT_FALSE(otherFormatted);
  EXPECT_TRUE(otherSystem.format.calls.empty());
  // Once it is done, the other key formats.
  system.format.during = nullptr;
  EXPECT_TRUE(other.Format("OTHER"));
}

TEST(KeyFormatService, IsPreparedWithTheKeyAndReleasedWithIt) {
  KeyFakes::System system;
  {
    TargetKey key(system.platform(), system.host);
    EXPECT_EQ(key.formatEntry, &system.format);
    EXPECT_EQ(system.format.prepared, 1);
    EXPECT_EQ(system.format.released, 0);
  }
  EXPECT_EQ(system.format.released, 1);
  system.format.available = false;
  { TargetKey key(system.platform(), system.host); }
  EXPECT_EQ(system.format.released, 1);
}

} // namespace
