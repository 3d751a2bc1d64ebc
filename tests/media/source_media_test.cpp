#include "media/source_media.h"

#include "common/iso/iso_image.h"
#include "media/temporary_file.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/program_directory.h"
#include "platform/system_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    old_ = old ? old : "";
    setEnvironment(name, value);
  }
  ~ScopedEnvironment() {
#ifdef _WIN32
    _putenv_s(name_, had_ ? old_.c_str() : "");
#else
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
#endif
  }

private:
  const char* name_;
  bool had_;
  std::string old_;
};

const char* japanese() { return "ja"; }
const char* german() { return "de"; }
const char* french() { return "fr"; }

Common::IsoImage openImage(const char* name) {
  return Common::IsoImage(Common::string(TestSupport::fixturePath(name).c_str()));
}

// Writes a definition into a fresh directory and reads it for a source on
// drive E, as a drive's definition is read.
struct DriveDefinition {
  explicit DriveDefinition(const std::string& document, SourceMedia::LanguageQuery language = nullptr)
      : media(language) {
    media.SelectDrive('E');
    result = media.ReadDefinitionFile(dir.write("usbcreator.xml", document).string());
  }
  TestSupport::TempDir dir;
  SourceMedia media;
  bool result;
};

std::string definition(const std::string& body) { return "<cd_definition>" + body + "</cd_definition>"; }

// A source on drive E whose definition has version 1 and the product id
// given, loaded with the override for that id.
struct MediumOfProduct {
  explicit MediumOfProduct(const std::string& productId) {
    media.SelectDrive('E');
    media.definitionPath =
        dir.write("usbcreator.xml", definition("<version>1</version><product_id>" + productId + "</product_id>"))
            .string();
    loaded = media.LoadDefinition();
  }
  TestSupport::TempDir dir;
  SourceMedia media;
  bool loaded;
};

// Points "the program's directory" at a fresh directory for the life of the
// object, so that what one test puts beside the program no other test sees,
// even when CTest runs them at once.
class PrivateProgramDirectory {
public:
  PrivateProgramDirectory() { Platform::setProgramDirectory(dir_.str()); }
  ~PrivateProgramDirectory() { Platform::setProgramDirectory(""); }
  const fs::path& path() const { return dir_.path(); }
  fs::path write(const std::string& relative, const std::string& bytes) const { return dir_.write(relative, bytes); }

private:
  TestSupport::TempDir dir_;
};

// A file in the override folder of a program directory of the test's own.
class OverrideFile {
public:
  OverrideFile(const std::string& productId, const std::string& document) {
    program_.write(std::string(SourceMedia::OverrideFolder) + "/" + productId + ".xml", document);
  }

private:
  PrivateProgramDirectory program_;
};

std::string str(const Common::string& s) { return s.c_str(); }

} // namespace

TEST(SourceMedia, SelectingRetargetsWithoutTouchingValues) {
  SourceMedia media;
  EXPECT_EQ(media.driveLetter, '\0');
  EXPECT_FALSE(media.isImage);
  EXPECT_EQ(media.timeout_value, "");
  for (bool optical : media.isOpticalDrive)
    EXPECT_FALSE(optical);

  media.version = "kept";
  EXPECT_TRUE(media.SelectDrive('e'));
  EXPECT_EQ(media.driveLetter, 'E');
  EXPECT_EQ(media.definitionPath, "E:\\usb\\usbcreator.xml");

  Common::IsoImage image = openImage("media_def.iso");
  ASSERT_TRUE(image.valid());
  EXPECT_TRUE(media.SelectImage(image));
  EXPECT_TRUE(media.isImage);
  EXPECT_EQ(media.driveLetter, '\0');
  EXPECT_EQ(media.definitionPath, "\\usb\\usbcreator.xml");
  EXPECT_TRUE(media.image.valid());

  EXPECT_TRUE(media.SelectDrive('F'));
  EXPECT_FALSE(media.isImage);
  EXPECT_EQ(media.driveLetter, 'F');
  EXPECT_EQ(media.definitionPath, "F:\\usb\\usbcreator.xml");
  EXPECT_EQ(media.version, "kept");

  // Selecting an image made on the empty path drops the one held before.
  EXPECT_TRUE(media.SelectImage(Common::IsoImage(Common::string())));
  EXPECT_FALSE(media.image.valid());
  EXPECT_FALSE(media.IsSupported());
}

TEST(SourceMedia, ImageSupportAndReadme) {
  SourceMedia media;
  EXPECT_FALSE(media.HasReadme()); // nothing read yet

  media.SelectImage(openImage("media_plain.iso"));
  EXPECT_FALSE(media.IsSupported());

  media.SelectImage(openImage("media_def.iso"));
  EXPECT_TRUE(media.IsSupported());
  EXPECT_FALSE(media.HasReadme());
  ASSERT_TRUE(media.LoadDefinition());
  EXPECT_EQ(media.readme_file, "\\readme.txt");
  EXPECT_TRUE(media.HasReadme());
  media.readme_file = "\\usb"; // a directory is no readme
  EXPECT_FALSE(media.HasReadme());
}

TEST(SourceMedia, DriveSupportAndReadme) {
#ifdef _WIN32
  // Wine cannot map a drive letter of our own; use the prefix's own C:.
  const char letter = 'C';
  const fs::path root = "C:\\";
  struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all("C:\\usb", ignored);
      fs::remove("C:\\tarnwick-readme.txt", ignored);
    }
  } cleanup;
#else
  TestSupport::TestDrive drive; // drive E:
  const char letter = 'E';
  const fs::path root = drive.host();
#endif
  SourceMedia media;
  media.SelectDrive(letter);
  EXPECT_FALSE(media.IsSupported());

  // A directory by the definition's name does not count.
  fs::create_directories(root / "usb" / "usbcreator.xml");
  EXPECT_FALSE(media.IsSupported());
  fs::remove(root / "usb" / "usbcreator.xml");

  std::ofstream(root / "usb" / "usbcreator.xml")
      << definition("<readme_file>tarnwick-readme.txt</readme_file><version>3</version>");
  EXPECT_TRUE(media.IsSupported());
  ASSERT_TRUE(media.LoadDefinition());
  EXPECT_EQ(media.version, "3");
  EXPECT_EQ(media.readme_file, std::string(1, letter) + ":\\tarnwick-readme.txt");
  EXPECT_FALSE(media.HasReadme());
  std::ofstream(root / "tarnwick-readme.txt") << "read me";
  EXPECT_TRUE(media.HasReadme());
}

TEST(SourceMedia, ReadsEveryValueOfTheDefinition) {
  DriveDefinition d(definition("<name>ignored<name_xlate lang='en'>Product</name_xlate></name>"
                               "<version>2.1</version><architecture>x86_64</architecture>"
                               "<scripts><windows><creation>usb\\make.cmd</creation></windows></scripts>"
                               "<readme_file>docs\\readme.txt</readme_file><log_file>C:\\make.log</log_file>"
                               "<product_id>prod</product_id>"
                               "<min_key_size size_MB='1024' display_size='1 GB'>4096</min_key_size>"
                               "<multiboot_support>YES</multiboot_support>"
                               "<multiboot_directory>img</multiboot_directory>"
                               "<multiboot_config_filename>img.cfg</multiboot_config_filename>"
                               "<timeout_value>30</timeout_value><volume_label>LABEL</volume_label>"
                               "<unknown>x</unknown>"));
  ASSERT_TRUE(d.result);
  const SourceMedia& m = d.media;
  EXPECT_EQ(m.name, "Product");
  EXPECT_EQ(m.version, "2.1");
  EXPECT_EQ(m.architecture, "x86_64");
  EXPECT_EQ(m.title, "Product 2.1 x86_64");
  EXPECT_EQ(m.creation, "E:\\usb\\make.cmd");
  EXPECT_EQ(m.readme_file, "E:\\docs\\readme.txt");
  EXPECT_EQ(m.log_file, "C:\\make.log");
  EXPECT_EQ(m.product_id, "prod");
  EXPECT_EQ(m.size_MB, 1024u);
  EXPECT_EQ(m.display_size, "1 GB");
  EXPECT_TRUE(m.multiboot_support);
  EXPECT_EQ(m.multiboot_directory, "img");
  EXPECT_EQ(m.multiboot_config_filename, "img.cfg");
  EXPECT_EQ(m.timeout_value, "30");
  EXPECT_EQ(m.volume_label, "LABEL");
}

TEST(SourceMedia, ProductNameFollowsTheDefinitionLanguage) {
  const std::string names = definition("<name>direct<name_xlate lang='en'>English</name_xlate>"
                                       "<name_xlate lang='ja'>Japanese</name_xlate></name><version>1</version>");
  EXPECT_EQ(DriveDefinition(names, japanese).media.name, "Japanese");
  EXPECT_EQ(DriveDefinition(names, german).media.name, "English");
  EXPECT_EQ(DriveDefinition(names).media.name, "English");
  EXPECT_EQ(DriveDefinition(definition("<name>direct<name_xlate lang='ja'>J</name_xlate></name>"), german).media.name,
            "");
  // Neither name nor version nor architecture: the title is one blank.
  EXPECT_EQ(DriveDefinition(definition("")).media.title, " ");
  EXPECT_EQ(DriveDefinition(definition("<version>9</version>")).media.title, " 9");
}

TEST(SourceMedia, ReadmeFollowsTheLanguageThenEnglishThenAny) {
  struct Case {
    const char* body;
    SourceMedia::LanguageQuery language;
    const char* readme;
  };
  const Case cases[] = {
      {"<readme_file lang='en'>en.txt</readme_file><readme_file lang='fr'>fr.txt</readme_file>", french, "E:\\fr.txt"},
      {"<readme_file lang='en'>en.txt</readme_file><readme_file lang='fr'>fr.txt</readme_file>", german, "E:\\en.txt"},
      {"<readme_file lang='it'>it.txt</readme_file>", german, "E:\\it.txt"},
      {"<readme_file lang='en'></readme_file>", nullptr, ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(DriveDefinition(definition(c.body), c.language).media.readme_file, c.readme);
  }
}

TEST(SourceMedia, FlagsSizesAndDefaults) {
  struct Multiboot {
    const char* text;
    bool value;
  };
  for (const Multiboot& c : {Multiboot{"YES", true}, Multiboot{"Yes", true}, Multiboot{"yesterday", true},
                             Multiboot{"ye", false}, Multiboot{"no", false}, Multiboot{" yes", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DriveDefinition(definition(std::string("<multiboot_support>") + c.text + "</multiboot_support>"))
                  .media.multiboot_support,
              c.value);
  }

  struct Size {
    const char* element;
    uint32_t megabytes;
    const char* shown;
  };
  for (const Size& c : {Size{"<min_key_size size_MB='512MB'/>", 512, ""},
                        Size{"<min_key_size size_MB='  +64' display_size='64 MB'/>", 64, "64 MB"},
                        Size{"<min_key_size display_size='big'>1024</min_key_size>", 0, "big"},
                        Size{"<min_key_size size_MB='MB512'/>", 0, ""}, Size{"", 0, ""}}) {
    SCOPED_TRACE(c.element);
    DriveDefinition d(definition(c.element));
    EXPECT_EQ(d.media.size_MB, c.megabytes);
    EXPECT_EQ(d.media.display_size, c.shown);
  }

  DriveDefinition d(definition("<timeout_value></timeout_value>"));
  EXPECT_EQ(d.media.timeout_value, "0");
  EXPECT_FALSE(d.media.multiboot_support);
}

TEST(SourceMedia, CreationScriptIsExpandedOrPutOnTheDrive) {
#ifdef _WIN32
  const char* variable = "SystemRoot";
  std::string value = std::getenv("SystemRoot");
  ScopedEnvironment unchanged(variable, value);
#else
  const char* variable = "TARNWICK_TEST_SCRIPTS";
  std::string value = "C:\\scripts";
  ScopedEnvironment set(variable, value);
#endif
  auto creation = [](const std::string& text) {
    return DriveDefinition(definition("<scripts><windows><creation>" + text + "</creation></windows></scripts>"))
        .media.creation;
  };
  EXPECT_EQ(creation(std::string("%") + variable + "%\\x.cmd"), value + "\\x.cmd");
  EXPECT_EQ(creation("usb\\make.cmd"), "E:\\usb\\make.cmd");
  // A name that is not set, and an expansion longer than a path may be, keep
  // the text as written, on the drive.
  EXPECT_EQ(creation("%TARNWICK_NOT_SET_ANYWHERE%\\x.cmd"), "E:\\%TARNWICK_NOT_SET_ANYWHERE%\\x.cmd");
  ScopedEnvironment longValue("TARNWICK_TEST_LONG", "C:\\" + std::string(300, 'x'));
  EXPECT_EQ(creation("%TARNWICK_TEST_LONG%\\x.cmd"), "E:\\%TARNWICK_TEST_LONG%\\x.cmd");
}

TEST(SourceMedia, FailedReadsChangeNothing) {
  TestSupport::TempDir dir;
  SourceMedia media;
  media.SelectDrive('E');
  media.name = "before";
  media.timeout_value = "7";
  EXPECT_FALSE(media.ReadDefinitionFile((dir.str() + "/missing.xml")));
  EXPECT_FALSE(media.ReadDefinitionFile(dir.write("bad.xml", "<cd_definition><name>").string()));
  // Another document element: read, but nothing in it is ours.
  EXPECT_TRUE(media.ReadDefinitionFile(dir.write("other.xml", "<other><version>1</version></other>").string()));
  EXPECT_EQ(media.name, "before");
  EXPECT_EQ(media.timeout_value, "7");
  EXPECT_EQ(media.version, "");
}

TEST(SourceMedia, ShiftJisDefinitionGivesUtf8Names) {
  // "日本" in Shift_JIS, then a half-width katakana.
  DriveDefinition d("<?xml version='1.0' encoding='shift_jis'?>\n" +
                        definition("<name><name_xlate lang='ja'>\x93\xfa\x96\x7b\xb1</name_xlate></name>"),
                    japanese);
  ASSERT_TRUE(d.result);
  EXPECT_EQ(d.media.name, "\xe6\x97\xa5\xe6\x9c\xac\xef\xbd\xb1");

  DriveDefinition euc("<?xml version='1.0' encoding='EUC-JP'?>\n" + definition("<version>1</version>"));
  EXPECT_FALSE(euc.result);
  EXPECT_EQ(euc.media.version, "");
}

TEST(SourceMedia, ImageDefinitionIsReadThroughATemporaryCopyThatIsRemoved) {
  PrivateProgramDirectory program; // no override file for the image's product
  TestSupport::TempDir temporary;
  ScopedEnvironment tmp("TMP", temporary.str());
  SourceMedia media(japanese);
  media.SelectImage(openImage("media_def.iso"));
  ASSERT_TRUE(media.LoadDefinition());
  EXPECT_EQ(media.name, "イメージ製品");
  EXPECT_EQ(media.title, "イメージ製品 7.1 x86_64");
  EXPECT_EQ(media.product_id, "tarnwick-media-image-test");
  EXPECT_EQ(media.size_MB, 2048u);
  EXPECT_EQ(media.display_size, "2 GB");
  EXPECT_TRUE(media.multiboot_support);
  EXPECT_EQ(media.timeout_value, "50");
  EXPECT_EQ(media.volume_label, "IMAGE7");

  // Nothing reads the copy afterwards, so none is left behind.
  EXPECT_TRUE(fs::is_empty(temporary.path()));

  // Reading the definition of an image without one fails and changes nothing.
  media.SelectImage(openImage("media_plain.iso"));
  EXPECT_FALSE(media.LoadDefinition());
  EXPECT_EQ(media.volume_label, "IMAGE7");
  EXPECT_TRUE(fs::is_empty(temporary.path()));
}

#ifndef _WIN32
// A temporary folder that takes only a few bytes: the image's definition
// cannot be copied out whole, so it is not read, and nothing changes.
TEST(SourceMedia, ADefinitionCopiedOutOnlyInPartIsUnreadable) {
  TestSupport::TempDir temporary;
  ScopedEnvironment tmp("TMP", temporary.str());
  SourceMedia media;
  media.SelectImage(openImage("media_def.iso"));
  media.volume_label = "kept";

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 64;
  std::signal(SIGXFSZ, SIG_IGN); // a refused write, not a killed process
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  bool loaded = media.LoadDefinition();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(loaded);
  EXPECT_EQ(media.volume_label, "kept");
  EXPECT_EQ(media.product_id, "");
  EXPECT_TRUE(fs::is_empty(temporary.path())) << "the part written is removed";
}
#endif

#ifndef _WIN32
// A FIFO where the definition, the override file or the image should be is
// refused at once, as a file that cannot be read; before, each open waited
// for someone to open the FIFO's other end.
TEST(SourceMedia, FifosAreRefusedWithoutWaiting) {
  TestSupport::TempDir dir;
  const std::string fifo = (dir.path() / "usbcreator.xml").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  SourceMedia drive;
  drive.SelectDrive('E');
  drive.definitionPath = fifo;
  drive.version = "kept";
  EXPECT_FALSE(drive.LoadDefinition());
  EXPECT_EQ(drive.version, "kept");

  const std::string id = "tarnwick-fifo-override-test";
  PrivateProgramDirectory program;
  fs::create_directories(program.path() / SourceMedia::OverrideFolder);
  ASSERT_EQ(mkfifo((program.path() / SourceMedia::OverrideFolder / (id + ".xml")).c_str(), 0600), 0);
  MediumOfProduct overridden(id);
  EXPECT_FALSE(overridden.loaded);
  EXPECT_EQ(overridden.media.version, "1"); // the medium's values stay
  // The commands of an image whose override is a FIFO stay the image's own.
  ASSERT_EQ(mkfifo((program.path() / SourceMedia::OverrideFolder / "tarnwick-media-image-test.xml").c_str(), 0600), 0);
  SourceMedia fromImage;
  fromImage.SelectImage(openImage("media_def.iso"));
  EXPECT_EQ(fromImage.LoadCommandFile()->getChild("filesystem_commands")->getChildren().size(), 4u);

  Common::IsoImage image{Common::string(fifo.c_str())};
  EXPECT_FALSE(image.valid());
  EXPECT_NE(image.failure().find(Platform::systemErrorText(ENODEV)), std::string::npos) << image.failure();
}
#endif

// A definition is a few KB; files past 1 MiB are refused by their size
// before they are read, from an image, a drive or the override folder.
TEST(SourceMedia, DefinitionsPastOneMebibyteAreNotRead) {
  TestSupport::TempDir temporary;
  ScopedEnvironment tmp("TMP", temporary.str());
  SourceMedia media;
  media.SelectImage(openImage("media_huge_def.iso"));
  EXPECT_TRUE(media.IsSupported());
  EXPECT_FALSE(media.LoadDefinition());
  EXPECT_EQ(media.product_id, "");
  EXPECT_TRUE(fs::is_empty(temporary.path())); // nothing was copied out
  Common::SharedPtr<Common::XmlNode> commands = media.LoadCommandFile();
  EXPECT_FALSE(commands->hasChild("filesystem_commands"));
  EXPECT_FALSE(commands->hasChild("product_id"));

  const std::string padding = "<!--" + std::string(1024 * 1024, '-') + "-->";
  DriveDefinition drive(definition("<version>1</version>") + padding);
  EXPECT_FALSE(drive.result);
  EXPECT_EQ(drive.media.version, "");

  const std::string id = "tarnwick-huge-override-test";
  OverrideFile override(id, definition("<version>2</version>") + padding);
  MediumOfProduct overridden(id);
  EXPECT_FALSE(overridden.loaded);
  EXPECT_EQ(overridden.media.version, "1"); // the medium's values stay
}

TEST(SourceMedia, OverrideFileReplacesEveryValue) {
  const std::string id = "tarnwick-override-definition-test";
  OverrideFile override(id, definition("<name><name_xlate lang='en'>Override</name_xlate></name>"));
  TestSupport::TempDir dir;
  SourceMedia media;
  media.SelectDrive('E');
  media.definitionPath = dir.write("usbcreator.xml", definition("<version>1</version><volume_label>V</volume_label>"
                                                                "<timeout_value>9</timeout_value><product_id>" +
                                                                id + "</product_id>"))
                             .string();
  ASSERT_TRUE(media.LoadDefinition());
  EXPECT_EQ(media.name, "Override");
  EXPECT_EQ(media.version, "");
  EXPECT_EQ(media.volume_label, "");
  EXPECT_EQ(media.product_id, "");
  EXPECT_EQ(media.timeout_value, "0");
  EXPECT_EQ(media.title, "Override ");
}

#ifndef _WIN32
TEST(SourceMedia, DrivesComeFromTheDriveTable) {
  TestSupport::TempDir table;
  fs::create_directories(table.path() / "cd");
  fs::create_directory_symlink(table.path() / "cd", table.path() / "e:");
  std::ofstream(table.path() / "e:type") << "cdrom\n";
  std::ofstream(table.path() / "e:label") << "PRODUCT_DVD\n";
  fs::create_directory_symlink(table.path() / "cd", table.path() / "k:");
  std::ofstream(table.path() / "k:type") << "removable\n";
  const std::string saved = Platform::driveTableLocation();
  Platform::setDriveTableLocation(table.str());

  SourceMedia media;
  EXPECT_TRUE(media.FindDrives());
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(media.isOpticalDrive[i], i == 'E' - 'A') << char('A' + i);
  media.SelectDrive('e');
  EXPECT_EQ(media.VolumeName(), "PRODUCT_DVD");
  EXPECT_GT(media.UsedBytes('E'), 0);
  EXPECT_EQ(media.UsedBytes('Q'), -1);
  Platform::setDriveTableLocation(saved);
}
#endif

TEST(SourceMedia, ProductIdCannotLeaveTheOverrideFolder) {
  // A real file outside the override folder that a crafted id would reach.
  const std::string id = "tarnwick-escape-test";
  TestSupport::TempDir dir;
  PrivateProgramDirectory program;
  // The override folder must exist for "override\..\" to lead out of it.
  fs::create_directories(program.path() / SourceMedia::OverrideFolder);
  program.write(id + ".xml", definition("<name><name_xlate lang='en'>Escaped</name_xlate></name>"));
  for (const std::string& crafted : {"..\\" + id, "../" + id, "C:" + id}) {
    SourceMedia media;
    media.SelectDrive('E');
    media.definitionPath =
        dir.write("usbcreator.xml", definition("<name><name_xlate lang='en'>Medium</name_xlate></name><product_id>" +
                                               crafted + "</product_id>"))
            .string();
    ASSERT_TRUE(media.LoadDefinition()) << crafted;
    EXPECT_EQ(media.name, "Medium") << crafted;
    EXPECT_EQ(SourceMedia::OverridePath(crafted), "") << crafted;
  }
  EXPECT_NE(SourceMedia::OverridePath(id), "");
}

// On Windows the file "CON.xml" is the console: reading an override of that
// name would wait on it. An id that is a device's name has no override, even
// where a file of that name stands in the folder.
TEST(SourceMedia, AProductIdThatNamesADeviceHasNoOverride) {
  PrivateProgramDirectory program;
  fs::create_directories(program.path() / SourceMedia::OverrideFolder);
  for (const std::string id : {"CON", "aux", "Nul.x", "com1", "LPT9"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SourceMedia::OverridePath(id), "");
    // Written through the door, which makes a real file of any name.
    const std::string file = (program.path() / SourceMedia::OverrideFolder / (id + ".xml")).string();
    Platform::File* written = Platform::openFile(file.c_str(), Platform::OpenMode::Truncate);
    ASSERT_NE(written, nullptr);
    const std::string replaced = definition("<name><name_xlate lang='en'>Override</name_xlate></name>");
    Platform::writeFile(written, replaced.data(), replaced.size());
    Platform::closeFile(written);

    MediumOfProduct medium(id);
    EXPECT_TRUE(medium.loaded);
    EXPECT_EQ(medium.media.version, "1");
    EXPECT_TRUE(Platform::deleteFile(file.c_str()));
  }
  EXPECT_NE(SourceMedia::OverridePath("console"), "");
  EXPECT_NE(SourceMedia::OverridePath("com10"), "");
}

TEST(SourceMedia, CommandsComeFromTheImage) {
  PrivateProgramDirectory program; // no override file for the image's product
  SourceMedia media;
  media.SelectImage(openImage("media_def.iso"));
  Common::SharedPtr<Common::XmlNode> tree = media.LoadCommandFile();
  EXPECT_EQ(str(tree->getName()), "cd_definition");
  ASSERT_TRUE(tree->hasChild("filesystem_commands"));
  std::vector<std::string> commands;
  for (const auto& command : tree->getChild("filesystem_commands")->getChildren()) {
    std::string line = str(command->getName());
    for (const auto& attribute : command->getAttributes())
      line += " " + str(attribute.first) + "=" + str(attribute.second);
    commands.push_back(line);
  }
  EXPECT_EQ(commands,
            (std::vector<std::string>{"copy destination=syslinux.cfg source=boot/a.cfg", "move destination=b source=a",
                                      "delete target=boot/old", "execute type=linux"}));
  // The same from the definition path given outright, in any case.
  EXPECT_TRUE(media.LoadCommandFile("/USB/USBCREATOR.XML")->hasChild("filesystem_commands"));

  media.SelectImage(openImage("media_plain.iso"));
  Common::SharedPtr<Common::XmlNode> none = media.LoadCommandFile();
  EXPECT_EQ(str(none->getName()), "");
  EXPECT_TRUE(none->getChildren().empty());

  media.SelectDrive('E');
  EXPECT_TRUE(media.LoadCommandFile()->getChildren().empty());
}

TEST(SourceMedia, OverrideFileReplacesTheCommands) {
  OverrideFile override("tarnwick-media-image-test", "<cd_definition><product_id>x</product_id><filesystem_commands>"
                                                     "<delete target=\"only\"/></filesystem_commands></cd_definition>");
  SourceMedia media;
  media.SelectImage(openImage("media_def.iso"));
  Common::SharedPtr<Common::XmlNode> tree = media.LoadCommandFile();
  ASSERT_TRUE(tree->hasChild("filesystem_commands"));
  const auto& commands = tree->getChild("filesystem_commands")->getChildren();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(str((*commands.begin())->getAttribute("target")), "only");
}

TEST(TemporaryFile, MakesAFreshFileInTheTemporaryFolder) {
  TestSupport::TempDir temporary;
  ScopedEnvironment tmp("TMP", temporary.str());
  std::string first;
  {
    TemporaryFile a("xml", false);
    TemporaryFile b("", false);
    first = str(a.path());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(fs::path(first).parent_path(), temporary.path());
    EXPECT_EQ(fs::path(first).extension(), ".xml");
    EXPECT_EQ(fs::path(first).filename().string().rfind("file", 0), 0u);
    EXPECT_EQ(fs::path(str(b.path())).extension(), "");
    EXPECT_NE(fs::path(str(b.path())).stem(), fs::path(first).stem());
    EXPECT_TRUE(fs::is_regular_file(first)); // made, empty, under the name given
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_TRUE(a.write("kept", 4));
    EXPECT_FALSE(a.write("again", 5)) << "written once";
  }
  EXPECT_EQ(TestSupport::readWholeFile(first), "kept");
  std::string second;
  {
    TemporaryFile c("txt", true);
    second = str(c.path());
    EXPECT_TRUE(fs::exists(second));
  }
  EXPECT_FALSE(fs::exists(second));
}

#ifndef _WIN32
// Someone who can guess the next name plants a link under it, pointing at a
// file of the user's; here every name the next file could get is planted.
// The file is made under another name and the user's file stays as it was.
TEST(TemporaryFile, APlantedLinkIsNeverWrittenThrough) {
  TestSupport::TempDir temporary;
  TestSupport::TempDir elsewhere;
  ScopedEnvironment tmp("TMP", temporary.str());
  const fs::path victim = elsewhere.write("victim", "precious");

  // Names are "file", the process id and a serial number in hex, four hex
  // digits of chance, the extension.
  std::string probe;
  {
    TemporaryFile learn("xml", true);
    probe = fs::path(str(learn.path())).stem().string();
  }
  char pid[32];
  std::snprintf(pid, sizeof pid, "file%x", static_cast<unsigned>(getpid()));
  ASSERT_EQ(probe.rfind(pid, 0), 0u) << probe;
  const unsigned serial = std::stoul(probe.substr(std::strlen(pid), probe.size() - std::strlen(pid) - 4), nullptr, 16);
  for (unsigned chance = 0; chance <= 0xFFFF; ++chance) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%x%04x.xml", pid, serial + 1, chance);
    fs::create_symlink(victim, temporary.path() / name);
  }

  std::string made;
  {
    TemporaryFile file("xml", false);
    made = str(file.path());
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(file.write("<evil/>", 7));
  }
  EXPECT_FALSE(fs::is_symlink(made));
  EXPECT_EQ(TestSupport::readWholeFile(made), "<evil/>");
  EXPECT_EQ(TestSupport::readWholeFile(victim), "precious");
}
#endif
