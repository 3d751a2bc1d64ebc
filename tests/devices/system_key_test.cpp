// The key on the system's own services: the files that ship beside the
// program in both builds; under Wine the registry's disk list, the object
// namespace, the missing format service and the installer run in its job;
// on Linux a machine without disks.

#include "devices/target_key.h"
#include "platform/system_error.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/drive_release.h"
#include "tests/support/made_system_root.h"
#include "tests/support/test_drive.h"
#endif

namespace {

namespace fs = std::filesystem;

TEST(SystemKey, TheMenuFilesShipBesideTheProgram) {
  TestSupport::TempDir dir;
  fs::create_directories(dir.path() / "key");
  KeyFakes::KeyOnDirectory files((dir.path() / "key").string());
  files.programDirectoryPath = Devices::systemKeyFiles().programDirectory();
  KeyFakes::System system;
  TargetKey key(system.platform(files), system.host);
  key.Open('K');
  ASSERT_TRUE(key.BootPathOf(Devices::BootFiles::Path::Bios).installMenu()) << "from " << files.programDirectoryPath;
  auto bytes = [&](const char* name) { return TestSupport::readWholeFile(dir.path() / "key" / name); };
  EXPECT_EQ(bytes("syslinux.cfg").rfind("SERIAL 0 115200\n", 0), 0u);
  EXPECT_EQ(bytes("nwusb.jpg").substr(0, 3), "\xFF\xD8\xFF");
  for (const char* module : {"vesamenu.c32", "libcom32.c32", "libutil.c32"})
    EXPECT_EQ(bytes(module).substr(0, 4), "\x7F"
                                          "ELF")
        << module;
  ASSERT_TRUE(key.AddBootMenuEntry("img1", "Server Tools 2.0 x64", "img1.cfg", CreateKey, "300"));
  EXPECT_NE(bytes("syslinux.cfg").find("PROMPT 0\n\nLABEL img1\n"), std::string::npos);
}

// Every file of the manifest ships beside the program, where the key's
// steps look for it, and the key's marker files are among those the paths
// copy. (The Windows release folder is checked in release_folder_test.)
TEST(SystemKey, EveryBootFileShipsBesideTheProgramAndTheMarkersAreListed) {
  const fs::path beside = Devices::systemKeyFiles().programDirectory();
  std::vector<std::string> onKey;
  for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
    std::string name = file.besideProgram;
    std::replace(name.begin(), name.end(), '\\', '/');
    EXPECT_TRUE(fs::is_regular_file(beside / name) && fs::file_size(beside / name) > 0) << name << " beside " << beside;
    onKey.push_back(file.onKey);
  }
  for (const char* marker : {TargetKey::RootMenu, TargetKey::UefiLoader, TargetKey::UefiMenuConfig})
    EXPECT_NE(std::find(onKey.begin(), onKey.end(), marker), onKey.end()) << marker;
#ifndef _WIN32
  EXPECT_TRUE(fs::is_regular_file(beside / TargetKey::InstallerProgram)) << TargetKey::InstallerProgram;
#endif
}

#ifdef _WIN32

// The system's services, but for the devices: a test never opens a disk.
Devices::KeyPlatform systemBut(KeyFakes::System& fakes) {
  return Devices::KeyPlatform{Platform::systemDiskEnumerationList(), Platform::systemObjectNamespace(), fakes.devices,
                              Platform::systemFormatService(),       Platform::systemProgramRunner(),   fakes.files};
}

const char diskList[] = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\Disk\\Enum";

void reg(const std::string& arguments) {
  std::string command = "reg " + arguments + " >NUL 2>&1";
  std::system(command.c_str());
}

TEST(SystemKeyUnderWine, TheDiskListIsReadFromTheRegistry) {
  KeyFakes::System fakes;
  TargetKey key(systemBut(fakes), fakes.host);
  reg(std::string("delete ") + diskList + " /f");
  EXPECT_EQ(key.UsbDiskMask(), 0u); // Wine has no such list of its own
  reg(std::string("add ") + diskList + " /v Count /t REG_DWORD /d 4 /f");
  reg(std::string("add ") + diskList + " /v 0 /t REG_SZ /d \"IDE\\DiskInternal\\5&1\" /f");
  reg(std::string("add ") + diskList + " /v 1 /t REG_SZ /d \"USBSTOR\\Disk&Ven_Tarnwick&Prod_Key\\0001\" /f");
  reg(std::string("add ") + diskList + " /v 2 /t REG_SZ /d \"usbstor\\Disk&Ven_Lower\\0002\" /f");
  reg(std::string("add ") + diskList + " /v 3 /t REG_SZ /d \"USBSTOR\\Disk&Ven_Card&Prod_Reader\\0003\" /f");
  uint32_t mask = key.UsbDiskMask();
  reg(std::string("add ") + diskList + " /v Count /t REG_DWORD /d 2 /f");
  uint32_t counted = key.UsbDiskMask();
  reg(std::string("delete ") + diskList + " /f");
  EXPECT_EQ(mask, 0xAu);
  EXPECT_EQ(counted, 0x2u);
}

TEST(SystemKeyUnderWine, DriveLettersEndAtTheirVolumeAndNoKeyIsFound) {
  KeyFakes::System fakes;
  TargetKey key(systemBut(fakes), fakes.host);
  EXPECT_EQ(key.ResolveLinkChain("\\??\\C:"), "\\Device\\HarddiskVolume1");
  EXPECT_EQ(key.ResolveLinkTarget("\\Device\\HarddiskVolume1"), "");
  EXPECT_EQ(key.ResolveLinkChain("\\Device\\Harddisk0\\Partition1"), "\\Device\\Harddisk0\\Partition1");
  EXPECT_TRUE(key.FindKeys());
  for (int i = 0; i < 26; ++i)
    EXPECT_FALSE(key.isUsbKey[i]) << char('A' + i);
  EXPECT_TRUE(fakes.host.fatal.empty());
}

TEST(SystemKeyUnderWine, WithoutTheFormatLibraryNothingIsFormatted) {
  KeyFakes::System fakes;
  fakes.devices.devices["\\\\.\\PhysicalDrive0"];
  fakes.devices.devices["\\\\.\\X:"];
  TargetKey key(systemBut(fakes), fakes.host);
  EXPECT_EQ(key.formatEntry, nullptr);
  key.Open('X');
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_EQ(key.formatFailed, 1);
  EXPECT_TRUE(fakes.devices.openHandles.empty());
}

// Runs the installer for key X: from a working directory of its own, where a
// test puts the stand-in or leaves it out.
class InstallerUnderWine : public ::testing::Test {
protected:
  void SetUp() override {
    saved = fs::current_path();
    fs::current_path(work.path());
    SetEnvironmentVariableA("TARNWICK_STAND_IN_RECORD", (work.path() / "record.txt").string().c_str());
    fakes.devices.devices["\\\\.\\X:"];
    fakes.devices.devices["\\\\.\\PhysicalDrive0"];
    key.Open('X');
    // The system would find an installer beside the program before ours.
    ASSERT_FALSE(fs::exists(fs::path(Devices::systemKeyFiles().programDirectory()) / TargetKey::InstallerProgram));
  }
  void TearDown() override {
    fs::current_path(saved);
    for (const char* variable : {"TARNWICK_STAND_IN_RECORD", "TARNWICK_STAND_IN_EXIT", "TARNWICK_STAND_IN_SLEEP_MS"})
      SetEnvironmentVariableA(variable, nullptr);
  }

  void placeStandIn(int exitCode) {
    fs::copy_file(TARNWICK_SYSLINUX_STAND_IN, work.path() / TargetKey::InstallerProgram,
                  fs::copy_options::overwrite_existing);
    SetEnvironmentVariableA("TARNWICK_STAND_IN_EXIT", std::to_string(exitCode).c_str());
  }
  std::string record() const { return TestSupport::readWholeFile(work.path() / "record.txt"); }

  TestSupport::TempDir work;
  fs::path saved;
  KeyFakes::System fakes;
  TargetKey key{systemBut(fakes), fakes.host};
};

TEST_F(InstallerUnderWine, NoInstallerGivesOneMessageWithTheSystemsText) {
  EXPECT_FALSE(key.InstallBootLoader());
  ASSERT_EQ(fakes.host.systemMessages, std::vector<int>{ERROR_FILE_NOT_FOUND});
  EXPECT_FALSE(Platform::systemErrorText(fakes.host.systemMessages[0]).empty());
  EXPECT_EQ(fakes.host.busy, (std::vector<bool>{true, false}));
}

TEST_F(InstallerUnderWine, TheInstallerRunsInItsJobAndItsExitCodeCounts) {
  for (int exitCode : {0, 1}) {
    placeStandIn(exitCode);
    EXPECT_EQ(key.InstallBootLoader(), exitCode == 0) << exitCode;
    EXPECT_EQ(record(), std::string(TargetKey::InstallerProgram) + " -fma X:\njob NWUSB-Syslinux-Job\n");
  }
  EXPECT_TRUE(fakes.host.systemMessages.empty());
}

// Counts the timer messages its thread dispatches.
struct TimerWindow {
  static inline int ticks = 0;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_TIMER)
      ++ticks;
    return DefWindowProcA(window, message, w, l);
  }
};

TEST_F(InstallerUnderWine, MessagesKeepFlowingWhileTheInstallerRuns) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = TimerWindow::procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TarnwickTimerWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  placeStandIn(0);
  SetEnvironmentVariableA("TARNWICK_STAND_IN_SLEEP_MS", "600");
  TimerWindow::ticks = 0;
  SetTimer(window, 1, 20, nullptr);
  // Nothing but the installer's wait runs this thread's messages meanwhile.
  bool installed = key.InstallBootLoader();
  KillTimer(window, 1);
  DestroyWindow(window);
  EXPECT_TRUE(installed);
  EXPECT_GE(TimerWindow::ticks, 5);
}

#else

// On a Linux machine without disks: nothing is found, nothing opens, and the
// format and the installer refuse a letter that is no key of ours, while
// the file steps work on the drive table.
TEST(SystemKeyOnLinux, WithoutDisksNothingIsFoundOpenedOrWritten) {
  TestSupport::MadeSystemRoot root;
  KeyFakes::Host host;
  TargetKey key(host);
  EXPECT_NE(key.formatEntry, nullptr) << "mkfs.fat is not installed";
  EXPECT_EQ(key.UsbDiskMask(), 0u);
  EXPECT_TRUE(key.FindKeys());
  for (int i = 0; i < 26; ++i)
    EXPECT_FALSE(key.isUsbKey[i]);
  EXPECT_EQ(key.ResolveLinkChain("\\??\\E:"), "\\??\\E:");
  EXPECT_EQ(key.ResolveLinkChain("\\Device\\Harddisk0\\Partition1"), "\\Device\\Harddisk0\\Partition1");
  TestSupport::TestDrive drive;
  key.Open('E');
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
  EXPECT_EQ(key.SizeMB(), 0u);
  EXPECT_FALSE(key.Format("NWKEY"));
  EXPECT_EQ(key.formatFailed, 1);
  // The refusal says why, for the failure's message.
  EXPECT_EQ(key.formatFailure, "the letter names no USB key the program listed");
  // Our installer, beside the program, starts and refuses.
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_TRUE(host.systemMessages.empty());
  EXPECT_TRUE(host.fatal.empty());
  drive.write("/nwmboot.cfg", "");
  EXPECT_TRUE(key.IsMultiBootKey());
  EXPECT_GT(key.FreeSpaceMB(), 0u);
  Platform::releaseDrives();
}

#endif

} // namespace
