#pragma once
// A machine for the whole wizard to run on in a test: the in-memory host, a
// program directory with the licence texts and boot-menu files, a USB key
// that is a real directory reached by its drive letter, the key's disk list,
// links and geometry as the system would report them, and stand-ins for the
// format service and the boot-loader installer.

#include "platform/program_directory.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/directory_usage.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_wizard_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"
#include "wizard/wizard97.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace WizardBench {

// The key's files are the system's, but the program's directory and, when a
// test says so, the free space are the test's.
class KeyFiles : public Devices::KeyFiles {
public:
  std::string programDirectoryPath;
  std::optional<uint64_t> freeBytes;

  std::string programDirectory() override { return programDirectoryPath; }
  bool copyFile(const std::string& source, const std::string& destination) override {
    return system().copyFile(source, destination);
  }
  void setNormalAttributes(const std::string& path) override { system().setNormalAttributes(path); }
  bool attributes(const std::string& path, bool& directory) override { return system().attributes(path, directory); }
  bool freeBytesToCaller(const std::string& root, uint64_t& bytes) override {
    if (!freeBytes)
      return system().freeBytesToCaller(root, bytes);
    bytes = *freeBytes;
    return true;
  }
  bool createDirectory(const std::string& path) override { return system().createDirectory(path); }
  bool readFile(const std::string& path, std::string& bytes) override { return system().readFile(path, bytes); }
  bool writeFile(const std::string& path, const std::string& bytes, Write how) override {
    return system().writeFile(path, bytes, how);
  }
  bool removeTree(const std::string& path) override { return system().removeTree(path); }

private:
  static Devices::KeyFiles& system() { return Devices::systemKeyFiles(); }
};

// The boot-menu lines the two transfer images add to a multi-image key: the
// entry of each, and the timeout and default entry the first one sets.
inline const std::string alphaEntry = "\nLABEL imgA\nMENU LABEL Alpha Rescue 1.0\nKERNEL vesamenu.c32\n"
                                      "APPEND imgA/alpha.cfg mainmenu.cfg\n";
inline const std::string alphaDefault = "\nTIMEOUT 30\nONTIMEOUT imgA\n";
inline const std::string betaEntry = "\nLABEL imgB\nMENU LABEL Beta Tools 2.0 x86_64\nKERNEL vesamenu.c32\n"
                                     "APPEND imgB/beta.cfg mainmenu.cfg\n";

inline std::string usbDisk() { return std::string("USBSTOR\\Disk&Ven_Key&Prod_Stick\\0001") + '\0'; }

class Machine {
public:
  // The key is a USB disk of `keySizeMB`, its first partition the key drive.
  explicit Machine(uint32_t keySizeMB = 7680) {
    namespace fs = std::filesystem;
    const fs::path shipped = Platform::executableDirectory();
    for (const char* name : {"eula.en", "eula.ja"})
      fs::copy_file(shipped / name, programDirectory.path() / name);
    for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
      std::string name = file.besideProgram;
      std::replace(name.begin(), name.end(), '\\', '/');
      fs::create_directories((programDirectory.path() / name).parent_path());
      fs::copy_file(shipped / name, programDirectory.path() / name, fs::copy_options::overwrite_existing);
    }
    Platform::setProgramDirectory(programDirectory.str());
    licenceLanguage = [] { return "en"; };
    keyFiles.programDirectoryPath = programDirectory.str();
    system.diskList.values = {{"Count", KeyFakes::DiskList::count(0)}};
    keyLetter = key.letter();
    addKey(key, keySizeMB);
    // Formatting empties the key being formatted; the service says it went
    // well.
    system.format.during = [this] {
      const auto root = keyRoots.find(system.format.calls.back().first[0]);
      if (root == keyRoots.end())
        return;
      for (const auto& entry : fs::directory_iterator(root->second))
        fs::remove_all(entry.path());
    };
    system.format.events = {Platform::FormatEvent::done(true)};
    system.programs.outcome.exitCodeKnown = true;
    system.programs.outcome.exitCode = 0;
  }
  ~Machine() {
    sheet.reset();
    Platform::setProgramDirectory("");
  }

  // One more USB disk with its first partition at `letter`; by default
  // removable media holding nothing of the system, as a key from the shop.
  void addKey(char letter, uint32_t sizeMB,
              std::optional<Platform::KeyDiskTraits> traits = Platform::KeyDiskTraits{true, false}) {
    const int disk = disks++;
    system.diskList.values["Count"] = KeyFakes::DiskList::count(static_cast<uint32_t>(disks));
    system.diskList.values[std::to_string(disk)] = usbDisk();
    const std::string volume = "\\Device\\HarddiskVolume" + std::to_string(10 + disk);
    system.names.addLetter(letter, volume);
    system.names.links["\\Device\\Harddisk" + std::to_string(disk) + "\\Partition1"] = volume;
    // One MiB a cylinder: the size in MB is the cylinder count.
    auto& device = system.devices.devices["\\\\.\\PhysicalDrive" + std::to_string(disk)];
    device.geometry = {sizeMB, traits && traits->removableMedia ? 11u : 12u, 1, 2048, 512};
    device.traits = traits;
    system.devices.devices[std::string("\\\\.\\") + letter + ":"];
  }

  // One more USB disk whose first partition is `drive`, emptied when it is
  // formatted.
  void addKey(const TestSupport::TestDrive& drive, uint32_t sizeMB) {
    addKey(drive.letter(), sizeMB);
    keyRoots[drive.letter()] = drive.host();
  }

  WizardServices services() {
    Devices::KeyPlatform faked = system.platform(keyFiles);
    Devices::KeyPlatform keys{
        faked.diskList, faked.names, faked.devices, faked.format, programs ? *programs : faked.programs, faked.files};
    return WizardServices{keys, *scripts, volumes, [] { return "en"; }, licenceLanguage};
  }

  TestSupport::MemoryWizardHost& host() { return *hostObject; }

  // Shows the first page.
  void start() {
    sheet = std::make_unique<CWizard97>(host(), services());
    host().attach(*sheet);
    host().create();
  }

  // The program started again on the same machine: a new sheet and host.
  void restart() {
    sheet.reset();
    hostObject = std::make_unique<TestSupport::MemoryWizardHost>();
    start();
  }

  // From the splash page to the select-media page, agreeing and choosing
  // the task.
  void toSelectMedia(TaskMode task) {
    if (!sheet)
      start();
    host().next();
    host().click(Control::Agree);
    host().next();
    host().click(task == CreateKey ? Control::CreateKeyTask : Control::AddImageTask);
    host().next();
    host().next();
  }

  // The select-media page's choice of an image file; the key list keeps
  // its first entry selected.
  void chooseImage(const std::string& fixture) {
    host().click(Control::FileSource);
    host().type(Control::ImagePath, TestSupport::fixturePath(fixture));
  }
  std::string keyEntry() const { return std::string(1, keyLetter) + ": (" + std::to_string(keySize()) + " MB)"; }
  uint32_t keySize() const {
    return static_cast<uint32_t>(system.devices.devices.at("\\\\.\\PhysicalDrive0").geometry.cylinders);
  }

  // A definition that replaces the image's own, as the override folder
  // beside the program holds it.
  void overrideDefinition(const std::string& productId, const std::string& xml) {
    programDirectory.write("override/" + productId + ".xml", xml);
  }

  // The licence file's language: one for the whole test program, put back
  // to English by each machine.
  static inline const char* (*licenceLanguage)() = nullptr;

  TestSupport::TempDir programDirectory;
  TestSupport::TestDrive key;
  char keyLetter;
  int disks = 0;
  // The keys that are real directories, by drive letter.
  std::map<char, std::filesystem::path> keyRoots;
  KeyFakes::System system;
  KeyFiles keyFiles;
  TestSupport::DirectoryUsage volumes;
  ScriptRunner* scripts = &systemScriptRunner();
  // The boot-loader installer's runner, when not the stand-in's.
  Platform::ProgramRunner* programs = nullptr;
  std::unique_ptr<TestSupport::MemoryWizardHost> hostObject = std::make_unique<TestSupport::MemoryWizardHost>();
  std::unique_ptr<CWizard97> sheet;
};

// From the select-media page through the format/copy page's Next, with an
// image of the fixtures.
inline void makeFromImage(Machine& m, TaskMode task, const char* fixture) {
  m.toSelectMedia(task);
  m.chooseImage(fixture);
  m.host().next();
  ASSERT_EQ(m.sheet->CurrentPage(), Page::FormatCopy) << ::testing::PrintToString(m.host().messageTexts());
  m.host().next();
}

} // namespace WizardBench
