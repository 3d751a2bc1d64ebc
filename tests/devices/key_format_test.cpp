/*
 * Checks how TargetKey::Format turns the format service's events into a result, against fakes
 * instead of real disks. Each test queues the events the fake service will send, calls Format on
 * an opened key and then reads the result, the key's failure fields and what the fakes recorded. A
 * key takes hold of the service when it is constructed, so a test that wants the service absent
 * must say so before it builds the key.
 */
#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"

#include <gtest/gtest.h>

namespace {

using Event = Platform::FormatEvent;
const Event progress = Event::progress(40);
const Event succeeded = Event::done(true);
const Event failed = Event::done(false);
const Event refused = Event::done(false, "the key's disk is gone");

class KeyFormat : public ::testing::Test {
protected:
  void SetUp() override {
    // 1958 cylinders of 255 x 63 sectors of 512 bytes are 16105098240 bytes, a key of about 15359
    // MB.
    system.devices.devices["\\\\.\\PhysicalDrive1"].geometry = {1958, 11, 255, 63, 512};
    system.devices.devices["\\\\.\\E:"].hasGeometry = false;
  }

  // Fills in by hand what a search for keys would have found; disk number 1 has to match the
  // PhysicalDrive1 that SetUp describes.
  TargetKey& openKey() {
    key.isUsbKey['E' - 'A'] = true;
    key.diskNumber['E' - 'A'] = 1;
    key.Open('E');
    return key;
  }

  // Declared before the key because the key is built from it and, being destroyed first, still
  // releases the service in it.
  KeyFakes::System system;
  TargetKey key{system.platform(), system.host};
};

TEST_F(KeyFormat, TheOutcomeIsTheEndEventsAndNothingElse) {
  // One failed end event decides the outcome whatever follows, and no end event at all counts as
  // success. In the fourth case the later failure carries no reason and must not blank the first
  // one's.
  struct Case {
    const char* what;
    std::vector<Event> events;
    bool formatted;
    const char* failure;
  } cases[] = {
      {"progress then success", {progress, succeeded}, true, ""},
      {"failure", {progress, failed}, false, ""},
      {"failure with the service's reason", {refused}, false, "the key's disk is gone"},
      {"the first failure's reason stays", {refused, progress, failed, succeeded}, false, "the key's disk is gone"},
      {"failure, then more events and even a success", {failed, progress, succeeded}, false, ""},
      {"progress alone, no end event", {progress, progress}, true, ""},
  };
  openKey();
  for (const Case& c : cases) {
    system.format.events = c.events;
    EXPECT_EQ(key.Format("NWKEY"), c.formatted) << c.what;
    EXPECT_EQ(key.formatFailed, c.formatted ? 0 : 1) << c.what;
    EXPECT_EQ(key.formatFailure, c.failure) << c.what;
  }
  // Each format starts afresh: the failures above did not stick.
  EXPECT_EQ(system.format.calls.size(), std::size(cases));
}

TEST_F(KeyFormat, TheServiceGetsTheRootAndTheLabelAsGiven) {
  openKey();
  system.format.events = {succeeded};
  // An empty label, one of 11 characters (all a FAT label holds) and one of 17 must arrive
  // unchanged: Format neither shortens nor upper-cases them.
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
  // A value the check below rejects, so the test also fails if the hook never runs.
  size_t openDuringFormat = 99;
  system.format.during = [&] { openDuringFormat = system.devices.openHandles.size(); };
  system.format.events = {succeeded};
  // Drops what opening the key left in the trace, so that the count covers Format alone.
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
  // Must come before the key is constructed, which is when formatEntry is set.
  bare.format.available = false;
  bare.devices.devices = system.devices.devices;
  TargetKey keyWithoutService(bare.platform(), bare.host);
  EXPECT_EQ(keyWithoutService.formatEntry, nullptr);
  keyWithoutService.diskNumber['E' - 'A'] = 1;
  keyWithoutService.Open('E');
  EXPECT_FALSE(keyWithoutService.Format("NWKEY"));
  // No event ever arrives here, so Format itself has to record the failure.
  EXPECT_EQ(keyWithoutService.formatFailed, 1);
  EXPECT_TRUE(bare.format.calls.empty());
  EXPECT_TRUE(bare.devices.openHandles.empty());
}

TEST_F(KeyFormat, NoKeySelectedFormatsNothing) {
  // Success is queued so that a format that wrongly went ahead would show as true.
  system.format.events = {succeeded};
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_TRUE(system.format.calls.empty());
}

// Each format's events reach the key that asked for it and no other, also
// when one key's format runs inside another's.
TEST_F(KeyFormat, EventsReachOnlyTheKeyThatIsFormatting) {
  openKey();
  KeyFakes::System otherSystem;
  otherSystem.devices.devices = system.devices.devices;
  TargetKey other(otherSystem.platform(), otherSystem.host);
  // isUsbKey stays unset: the inner format below succeeds without it.
  other.diskNumber['E' - 'A'] = 1;
  other.Open('E');

  system.format.events = {failed};
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_EQ(other.formatFailed, 0);

  for (bool innerSucceeds : {true, false}) {
    SCOPED_TRACE(innerSucceeds);
    otherSystem.format.events = {innerSucceeds ? succeeded : refused};
    system.format.events = {progress, innerSucceeds ? failed : succeeded};
    // Starts as the opposite of what is expected, so an inner format that never ran is noticed.
    bool otherFormatted = !innerSucceeds;
    system.format.during = [&] { otherFormatted = other.Format("OTHER"); };
    EXPECT_EQ(key.Format("NWKEY"), !innerSucceeds);
    EXPECT_EQ(otherFormatted, innerSucceeds);
    EXPECT_EQ(other.formatFailure, innerSucceeds ? "" : "the key's disk is gone");
    // With the inner format refused and the outer one successful, a reason that leaked between
    // keys would show up here.
    EXPECT_EQ(key.formatFailure, "");
  }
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
  // A key that could not get the service has nothing to give back, so the count stays at 1.
  system.format.available = false;
  { TargetKey key(system.platform(), system.host); }
  EXPECT_EQ(system.format.released, 1);
}

} // namespace
