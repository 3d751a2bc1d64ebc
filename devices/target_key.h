#pragma once
// The USB key of the run: which drive letters are the first partitions of USB
// mass-storage disks and on which physical disk each lives, the selected key
// with its device handles and size, and the steps that prepare it: the FAT32
// format, the boot loader and the multi-image boot menu.
//
// The rules are written here once. What only the system can do (its disk
// list, its object names, its devices, its format service, starting the
// installer) comes through KeyPlatform; the messages and the busy cursor
// through KeyHost. The wizard owns one TargetKey for the program's lifetime,
// used by one thread at a time.

#include "devices/boot_files.h"
#include "devices/boot_path.h"
#include "devices/key_host.h"
#include "devices/key_platform.h"
#include "devices/task_mode.h"
#include "platform/raw_devices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TargetKey {
public:
  // The boot-loader installer, run from the program's directory; its name
  // on each system is set by the build (cmake/boot_menu_files.cmake).
  static constexpr const char* InstallerProgram = TARNWICK_KEY_INSTALLER;
  // The files by which a key is known to have each part: the root's menu,
  // the UEFI loader, and the UEFI menu of a multi-image key. The files each
  // boot path copies are listed in resources/boot_files.txt
  // (Devices::BootFiles).
  static constexpr const char* RootMenu = "syslinux.cfg";
  static constexpr const char* UefiLoader = "EFI\\BOOT\\BOOTX64.EFI";
  static constexpr const char* UefiMenuConfig = "EFI\\BOOT\\syslinux.cfg";
  static constexpr const char* UefiBootFolder = "EFI\\BOOT";

  // On the system's services.
  explicit TargetKey(Devices::KeyHost& host);
  TargetKey(const Devices::KeyPlatform& platform, Devices::KeyHost& host);
  ~TargetKey();
  TargetKey(const TargetKey&) = delete;
  TargetKey& operator=(const TargetKey&) = delete;

  // Key discovery. FindKeys rewrites isUsbKey and diskNumber; always true.
  bool FindKeys();
  // Bit n set when entry n (below 32) of the disk list is a USB disk.
  uint32_t UsbDiskMask();
  // The name reached by following links from `name` until one is no link.
  std::string ResolveLinkChain(const std::string& name);
  // One link's target; empty when `name` is no link or cannot be read.
  std::string ResolveLinkTarget(const std::string& name);
  // Prepares the link routines once per process; a system without them
  // ends the program.
  void MapNtdllFunctions();

  // Raw disk. Open selects a key: it closes what is open, opens the key's
  // physical disk and volume and reads the disk's geometry. Open and Close
  // always give true.
  bool Open(char letter);
  bool Close();
  // Close, open, read the first 512 bytes of disk and volume, close, open.
  void Reopen();
  // The disk's size in MB (2^20 bytes) from its geometry.
  uint32_t SizeMB() const;
  // The selected disk is one the program may make a key of, by its size and
  // what it said of itself (platform/key_policy.h).
  bool IsUsableKey() const;
  char Letter() const;
  // A listed key's size and whether it is usable, as Open, SizeMB and
  // IsUsableKey would give them, read without selecting it: the selected
  // key, its handles and what was read of it stay as they were.
  struct KeyMeasure {
    uint32_t sizeMB;
    bool usable;
  };
  KeyMeasure Measure(char letter) const;
  // What names the selected key to a person beside its letter and size: its
  // volume label, and its disk's vendor and model as the disk list gave them
  // to the last scan ("Maker Stick"). Each is empty when the system does not
  // say.
  std::string Label() const;
  std::string DiskName() const;

  // Quick-formats the selected key's volume FAT32 with `label`; true unless
  // the service reported failure. Both handles are closed afterwards.
  bool Format(const std::string& label);

  // The key's boot paths (devices/boot_path.h), each step run on each path
  // in turn; each is false at the first write that failed, with where in
  // bootStepFailure (or, for the installer, its output in installerOutput).
  // A new key, once formatted: every path's loader.
  bool InstallBootLoaders();
  // A new multi-image key: every path's menu.
  bool InstallBootMenus();
  // A multi-image key an image is about to be added to: each path the key
  // was made without is given, for the images it holds. The lines of its
  // menu not followed are in skippedMenuLines.
  bool MendBootPaths();
  // The image's entry on every path. The root menu's entry, the first
  // path's, is what makes the image part of the key: it is written last,
  // once everything it leads to is there. For CreateKey it is also the
  // menu's default after `timeout`.
  bool AddBootMenuEntry(const std::string& directory, const std::string& title, const std::string& configFile,
                        TaskMode taskMode, const std::string& timeout);
  // One path, for a step of its own.
  Devices::BootPath& BootPathOf(Devices::BootFiles::Path path);
  // What to show of the last boot step that failed: the installer's output,
  // or where the step stopped.
  std::vector<std::string> BootStepFailureDetails() const;

  // Runs the boot-loader installer on the selected key and waits for it;
  // true only when it ran and exited with code 0. What the installer wrote
  // is kept in installerOutput, never shown by the key itself. The BIOS
  // path's loader.
  bool InstallBootLoader();
  // The root's menu has an entry for the image folder `directory`; true
  // also when the menu cannot be read.
  bool HasBootMenuEntry(const std::string& directory);
  // Removes the image folder `name` with everything in it: what an add
  // that was cut short left, which no menu entry leads to.
  bool RemoveImageDirectory(const std::string& name);
  // Whether the selected key may still be written: the disk is read again
  // and must still be one the program makes keys of, its entry in the disk
  // list (bus, vendor, model and the device's own instance, which holds its
  // serial number where it has one) must be the one the scan listed, and
  // where the system keeps a record of the key as it was listed, it must
  // still be that key. False with the reason in `why`.
  bool StillWritable(std::string& why);
  // The key carries the multi-image marker file.
  bool IsMultiBootKey();
  // The key has a directory of this name in its root.
  bool HasImageDirectory(const std::string& name);
  // Free bytes of the key we may use, in MB rounded down; 0 when unknown.
  uint32_t FreeSpaceMB();

  // Index 0 is A: and 25 is Z:.
  bool isUsbKey[26];
  int32_t diskNumber[26];
  // The format service; null when the system has none.
  Platform::FormatService* formatEntry;
  // The letter of the last Open; NUL until then.
  char selectedLetter;
  // Nonzero when the running or last format reported failure.
  int32_t formatFailed;
  // What the service said of the last format's failure; empty when it said
  // nothing more than that it failed.
  std::string formatFailure;
  // The last installer's standard output and error, for the report of its
  // failure; its success needs no words.
  std::string installerOutput;
  // Where the last boot-menu or UEFI step that failed stopped: the key's
  // path it could not write, and the system's reason where it gave one.
  std::string bootStepFailure;
  // The lines of the key's menu the last MendBootPaths did not follow.
  std::vector<std::string> skippedMenuLines;
  Platform::DiskGeometry geometry;
  // What the disk of the last Open said of its media and of the system.
  Platform::KeyDiskTraits traits;
  Platform::DeviceHandle volumeHandle;
  Platform::DeviceHandle diskHandle;

private:
  // The paths reach the key's files and its record of failures.
  friend class Devices::BootPath;

  // Index 0 for A: (or a:) to 25 for Z:; false for anything else.
  static bool letterIndex(char letter, int& index);
  bool letterSelected() const;
  // The geometry and what the disk says of itself, read from its handle;
  // zero and the traits of an unknown disk where they cannot be read.
  void readDisk(Platform::DeviceHandle disk, Platform::DiskGeometry& read, Platform::KeyDiskTraits& said) const;
  void readFirstSectors();
  // The selected key's disk still has the disk list entry the last scan
  // read: no other disk took its number meanwhile. A letter the scan did
  // not list as a key has no entry to be held to.
  bool StillTheListedDisk(std::string& why);
  std::string keyPath(const std::string& name) const;
  // Copies the files of `path` that keys of `keys` get, creating the
  // folders they go in, `last` (a file on the key, or null) after all the
  // others; false at the first that cannot be copied.
  bool copyBootFiles(Devices::BootFiles::Path path, Devices::BootFiles::Keys keys, const char* last);
  // Records that writing `path` failed, with the system's reason; false.
  bool failedAt(const std::string& path);

  Devices::KeyPlatform platform_;
  Devices::KeyHost& host_;
  // The disk list's entries as the last scan read them, by disk number.
  std::vector<std::string> diskEntries_;
  // In the order of Devices::BootFiles::Path.
  std::vector<std::unique_ptr<Devices::BootPath>> paths_;
  // The last boot step that failed was the installer's.
  bool installerFailed_ = false;
};
