/*
 * Checks how a TargetKey finds USB keys and makes sure of them again before a write. UsbDiskMask
 * turns the disk list into one bit per USB disk; FindKeys then follows the links of each such
 * disk's first partition and of the drive letters, and a letter that ends at the same volume is a
 * key on that disk. StillWritable compares the list with what the scan saw. The tests fill the
 * fakes in KeyFakes::System, run a step and look at the key's tables, the recorded calls and
 * whether the list was closed.
 */
#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The value carries its terminating NUL as part of its size. The argument lets a test change model
// or serial number while the bus name stays the same.
std::string usb(const std::string& rest = "Disk&Ven_Key&Prod_Stick\\0001") { return "USBSTOR\\" + rest + '\0'; }
std::string ide() { return std::string("IDE\\DiskInternal\\5&1") + '\0'; }

// A machine as Windows shows it: disk 0 is internal (C:), disk 1 a USB key
// with two partitions (E: first, F: second), disk 2 a USB disk whose first
// partition has no letter (G: is its second).
class KeyDiscovery : public ::testing::Test {
protected:
  void SetUp() override {
    system.diskList.values = {{"Count", KeyFakes::DiskList::count(3)}, {"0", ide()}, {"1", usb()}, {"2", usb()}};
    auto& names = system.names;
    names.addLetter('C', "\\Device\\HarddiskVolume1");
    names.addLetter('E', "\\Device\\HarddiskVolume5");
    names.addLetter('F', "\\Device\\HarddiskVolume6");
    names.addLetter('G', "\\Device\\HarddiskVolume8");
    names.links["\\Device\\Harddisk0\\Partition1"] = "\\Device\\HarddiskVolume1";
    names.links["\\Device\\Harddisk1\\Partition1"] = "\\Device\\HarddiskVolume5";
    names.links["\\Device\\Harddisk1\\Partition2"] = "\\Device\\HarddiskVolume6";
    names.links["\\Device\\Harddisk2\\Partition1"] = "\\Device\\HarddiskVolume7";
    names.links["\\Device\\Harddisk2\\Partition2"] = "\\Device\\HarddiskVolume8";
  }

  KeyFakes::System system;
};

TEST_F(KeyDiscovery, OnlyTheFirstPartitionOfAUsbDiskIsAKey) {
  TargetKey key(system.platform(), system.host);
  // Nothing may survive from before the scan.
  for (int i = 0; i < 26; ++i) {
    // Every letter starts out as a key on disk 9, so an entry the scan fails to clear shows up
    // below.
    key.isUsbKey[i] = true;
    key.diskNumber[i] = 9;
  }
  EXPECT_TRUE(key.FindKeys());
  EXPECT_EQ(KeyFakes::keyLetters(key), "E=1");
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(key.diskNumber[i], i == 'E' - 'A' ? 1 : 0) << char('A' + i);
  // The internal disk's partition is never looked up.
  for (const std::string& name : system.names.asked)
    EXPECT_EQ(name.find("Harddisk0"), std::string::npos) << name;
  EXPECT_TRUE(system.host.fatal.empty());
  EXPECT_FALSE(system.diskList.isOpen);
}

TEST_F(KeyDiscovery, RunsGiveTheSameTablesUntilAKeyGoes) {
  TargetKey key(system.platform(), system.host);
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "E=1");
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "E=1");
  // The key is pulled: its letter and its list entry go.
  system.names.letters &= ~(1u << ('E' - 'A'));
  // The entry is replaced, not erased: a gap at 1 would end the walk there. Disk 2 is still found,
  // but its first partition has no letter, so no key remains.
  system.diskList.values["1"] = ide();
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "");
}

TEST_F(KeyDiscovery, WithoutUsbDisksNoLetterIsAKey) {
  for (const char* reason : {"no list", "no usb entry"}) {
    KeyFakes::System machine;
    // The links still join E: to disk 1, so only the disk list can be the reason that no key is
    // found.
    machine.names = system.names;
    if (std::string(reason) == "no list")
      machine.diskList.opens = false;
    else
      machine.diskList.values = {{"Count", KeyFakes::DiskList::count(1)}, {"0", ide()}};
    TargetKey key(machine.platform(), machine.host);
    // Index 4 is E:. The stale mark must go even when the scan has no USB disk to look at.
    key.isUsbKey[4] = true;
    key.diskNumber[4] = 3;
    key.FindKeys();
    EXPECT_EQ(KeyFakes::keyLetters(key), "") << reason;
    EXPECT_EQ(key.diskNumber[4], 0) << reason;
  }
}

TEST_F(KeyDiscovery, ALaterDiskOnTheSameVolumeTakesTheLetter) {
  // Disks 1 and 2 now both lead to HarddiskVolume5, the volume of E:. The higher disk number wins,
  // so the result is E=2 and not E=1.
  system.names.links["\\Device\\Harddisk2\\Partition1"] = "\\Device\\HarddiskVolume5";
  TargetKey key(system.platform(), system.host);
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "E=2");
}

TEST_F(KeyDiscovery, WithoutTheLinkRoutinesTheProgramEnds) {
  system.names.routinesPresent = false;
  TargetKey key(system.platform(), system.host);
  key.FindKeys();
  // An ASSERT, because the next lines read the first element. The fake host only records the
  // message and returns, so FindKeys has to cope with carrying on.
  ASSERT_FALSE(system.host.fatal.empty());
  EXPECT_EQ(system.host.fatal[0].first, "Unable to map NTDLL functions");
  EXPECT_EQ(system.host.fatal[0].second, "Norwel Error");
  // A host that does not end the program sees no key rather than a guess.
  EXPECT_EQ(KeyFakes::keyLetters(key), "");
}

TEST(UsbDiskMask, ReadsTheListTheWayTheDriverWritesIt) {
  using KeyFakes::DiskList;
  // Bit n of the mask stands for list entry n. With a count of 3 and entry 1 absent, the walk
  // stops there and gives 0x1, not 0x5. An entry of another bus is only skipped: the lower-case
  // name at 0 still lets entry 1 set 0x2.
  struct Case {
    const char* what;
    std::map<std::string, std::string> values;
    uint32_t mask;
  } cases[] = {
      {"count 3 without entry 1: only entry 0", {{"Count", DiskList::count(3)}, {"0", usb()}, {"2", usb()}}, 0x1},
      {"lower-case bus name",
       {{"Count", DiskList::count(2)}, {"0", "usbstor\\Disk" + std::string(1, '\0')}, {"1", usb()}},
       0x2},
      {"text ends at its first NUL", {{"Count", DiskList::count(1)}, {"0", std::string("USB\0STOR", 8)}}, 0},
      {"text runs to the value's end", {{"Count", DiskList::count(1)}, {"0", "USBSTOR"}}, 0x1},
      {"six letters are not the bus", {{"Count", DiskList::count(1)}, {"0", "USBSTO"}}, 0},
      {"an empty value stops the walk", {{"Count", DiskList::count(3)}, {"0", usb()}, {"1", ""}, {"2", usb()}}, 0x1},
      {"no count", {{"0", usb()}}, 0},
      {"count of two bytes", {{"Count", std::string(2, '\1')}, {"0", usb()}}, 0},
      {"count too large for four bytes", {{"Count", std::string(8, '\1')}, {"0", usb()}}, 0},
      {"count 0", {{"Count", DiskList::count(0)}, {"0", usb()}}, 0},
  };
  for (const Case& c : cases) {
    KeyFakes::System system;
    system.diskList.values = c.values;
    TargetKey key(system.platform(), system.host);
    EXPECT_EQ(key.UsbDiskMask(), c.mask) << c.what;
    // The list has to be closed however the walk ended, including after a missing or malformed
    // count.
    EXPECT_FALSE(system.diskList.isOpen) << c.what;
  }
}

TEST(UsbDiskMask, AShortReadStopsTheWalkButKeepsWhatWasFound) {
  KeyFakes::System system;
  system.diskList.values = {{"Count", KeyFakes::DiskList::count(3)}, {"0", usb()}, {"1", usb()}, {"2", usb()}};
  // The fake delivers entry 1 one byte shorter than the size it reported. Entry 2 is a USB disk
  // too, but is not reached; a full walk would give 0x7.
  system.diskList.shortReads = {"1"};
  TargetKey key(system.platform(), system.host);
  EXPECT_EQ(key.UsbDiskMask(), 0x1u);
}

TEST(UsbDiskMask, EntriesFrom32OnAreNeverFound) {
  KeyFakes::System system;
  system.diskList.values["Count"] = KeyFakes::DiskList::count(40);
  // USB disks sit at 31, 32 and 39. Only 31 fits the 32-bit mask, as 0x80000000. Shifting a 32-bit
  // value by 32 or more is undefined in C++ and could set a low bit instead, which the exact
  // comparison would catch.
  for (int i = 0; i < 40; ++i)
    system.diskList.values[std::to_string(i)] = (i == 31 || i == 32 || i == 39) ? usb() : ide();
  TargetKey key(system.platform(), system.host);
  EXPECT_EQ(key.UsbDiskMask(), 0x80000000u);

  // A key on disk 32 is therefore never offered, even with its letter.
  system.names.addLetter('K', "\\Device\\HarddiskVolume40");
  // The link is complete from letter to partition, so only the limit of the mask keeps K: from
  // being a key.
  system.names.links["\\Device\\Harddisk32\\Partition1"] = "\\Device\\HarddiskVolume40";
  key.FindKeys();
  EXPECT_FALSE(key.isUsbKey['K' - 'A']);
}

TEST(ResolveLinkChain, FollowsLinksToTheLastNameThatIsNoLink) {
  KeyFakes::System system;
  auto& links = system.names.links;
  links["\\??\\E:"] = "\\GLOBAL??\\E:";
  links["\\GLOBAL??\\E:"] = "\\Device\\HarddiskVolume5";
  links["\\loop\\a"] = "\\loop\\b";
  links["\\loop\\b"] = "\\loop\\a";
  links["\\empty"] = "";
  TargetKey key(system.platform(), system.host);
  struct Case {
    const char* name;
    const char* end;
  } cases[] = {
      {"\\??\\E:", "\\Device\\HarddiskVolume5"},
      {"\\GLOBAL??\\E:", "\\Device\\HarddiskVolume5"},
      {"\\Device\\HarddiskVolume5", "\\Device\\HarddiskVolume5"}, // no link: unchanged
      {"\\empty", "\\empty"},                                     // an empty target ends the chain
  };
  for (const Case& c : cases)
    EXPECT_EQ(key.ResolveLinkChain(c.name), c.end) << c.name;
  // ResolveLinkTarget takes a single step, where ResolveLinkChain goes on to the end. For a name
  // that is no link it gives an empty string, while the chain gives back the name itself.
  EXPECT_EQ(key.ResolveLinkTarget("\\??\\E:"), "\\GLOBAL??\\E:");
  EXPECT_EQ(key.ResolveLinkTarget("\\Device\\HarddiskVolume5"), "");
  // A cycle, which the system never makes, still ends.
  std::string end = key.ResolveLinkChain("\\loop\\a");
  // Either name will do: where the walk gives up inside the cycle is left open.
  EXPECT_TRUE(end == "\\loop\\a" || end == "\\loop\\b") << end;
}

// Between the scan and a write another disk may take the key's number: a
// key of the same make whose instance (its serial number) differs, another
// model, or no disk at all. Only the disk the scan listed is written.
TEST_F(KeyDiscovery, AKeyIsWrittenOnlyWhileItsDiskIsTheListedOne) {
  system.devices.devices["\\\\.\\PhysicalDrive1"].geometry = Platform::DiskGeometry{1958, 11, 255, 63, 512};
  system.devices.devices["\\\\.\\PhysicalDrive1"].traits = Platform::KeyDiskTraits{true, false};
  // Naming E: here also adds it to the fake's devices, so it can be opened while its geometry
  // cannot be read.
  system.devices.devices["\\\\.\\E:"].hasGeometry = false;
  struct Case {
    const char* what;
    std::optional<std::string> entry; // none: the list no longer has it
    bool listOpens;
    bool writable;
  } cases[] = {
      {"the same disk", usb(), true, true},
      {"a key of the same make with another serial number", usb("Disk&Ven_Key&Prod_Stick\\0002"), true, false},
      {"another model", usb("Disk&Ven_Key&Prod_Other\\0001"), true, false},
      {"an internal disk", ide(), true, false},
      {"no disk of that number", std::nullopt, true, false},
      {"a list that cannot be read", usb(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous case did to the list, so that each scan starts from the same disk
    // 1.
    system.diskList.values["1"] = usb();
    system.diskList.opens = true;
    TargetKey key(system.platform(), system.host);
    key.FindKeys();
    ASSERT_EQ(KeyFakes::keyLetters(key), "E=1");
    // The scan and the opening come before the list changes, so the key has the original entry to
    // compare with. Changing the list first would make the new disk the listed one.
    key.Open('E');
    if (c.entry)
      system.diskList.values["1"] = *c.entry;
    else
      system.diskList.values.erase("1");
    system.diskList.opens = c.listOpens;
    std::string why;
    EXPECT_EQ(key.StillWritable(why), c.writable) << why;
    if (!c.writable) {
      // The reason names the disk that was scanned, not the one now in its place.
      EXPECT_NE(why.find("Prod_Stick\\0001"), std::string::npos) << why;
    }
    EXPECT_FALSE(system.diskList.isOpen);
  }
}

TEST(ResolveLinkChain, AnUnreadableLinkEndsItsChainAndFindsNoPartner) {
  KeyFakes::System system;
  system.diskList.values = {{"Count", KeyFakes::DiskList::count(2)}, {"0", ide()}, {"1", usb()}};
  // E:'s link points at a name that cannot be read further; the partition's
  // chain ends at the volume.
  system.names.addLetter('E', "\\GLOBAL??\\E:");
  system.names.links["\\Device\\Harddisk1\\Partition1"] = "\\Device\\HarddiskVolume5";
  TargetKey key(system.platform(), system.host);
  EXPECT_EQ(key.ResolveLinkChain("\\??\\E:"), "\\GLOBAL??\\E:");
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "");
}

} // namespace
