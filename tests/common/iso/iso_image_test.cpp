/*
 * Runs IsoImage, and in places the IsoReader beneath it, against fixture images and checks lookup,
 * listing, reading and refusal. Intact fixtures are opened directly. For the others RawImage loads
 * a fixture into memory, locates a structure by its own walk of the format, changes a few bytes
 * and saves a copy in a temporary directory, which is then opened. Expected offsets thus come from
 * the image itself and not from the reader under test. The large-image test takes its data in
 * chunks and compares a checksum with one stored beside the fixture.
 */
#include "common/base/read_file.h"
#include "common/iso/iso_image.h"
#include "common/iso/iso_reader.h"
#include "platform/drive_table.h"
#include "platform/system_error.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Common::IsoImage;
using Common::IsoReader;
using TestSupport::fixturePath;
using TestSupport::TempDir;

namespace {

// Converts to standard strings so that whole lists can be compared with a literal in one
// EXPECT_EQ, order included. Copying through c_str() ends a name at its first NUL.
std::vector<std::string> toVector(const Common::list<Common::string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names)
    out.emplace_back(name.c_str());
  return out;
}

// Passes the length along, so content with NUL bytes is compared whole, unlike the names in
// toVector.
std::string text(const Common::string& s) { return std::string(s.c_str(), s.length()); }

// An image held in memory for patching: finds descriptors and directory
// records the way the format lays them out, independently of the reader.
struct RawImage {
  std::string bytes;

  // The whole fixture is copied into memory, so patches change only this object and the fixture
  // stays as it is for the other tests.
  explicit RawImage(const std::string& fixture) : bytes(TestSupport::readWholeFile(fixturePath(fixture))) {}

  // std::string::at throws when the offset is outside the image, so a wrong offset ends the test
  // instead of reading stray memory. The cast keeps bytes above 0x7F from turning negative.
  uint8_t at(size_t offset) const { return static_cast<uint8_t>(bytes.at(offset)); }
  uint32_t le32(size_t offset) const {
    // The top byte is widened to unsigned first: as a promoted int, 0x80 << 24 would overflow into
    // the sign. The bytes 00 08 00 00 give 2048.
    return at(offset) | at(offset + 1) << 8 | at(offset + 2) << 16 | static_cast<uint32_t>(at(offset + 3)) << 24;
  }
  void set(size_t offset, uint8_t value) { bytes.at(offset) = static_cast<char>(value); }
  // A both-byte-order 32-bit field.
  void setBoth32(size_t offset, uint32_t value) {
    // One pass writes both halves, the little-endian one forwards from offset and the big-endian
    // one backwards from offset + 7. The value 0x0102 becomes 02 01 00 00 00 00 01 02. Keeping the
    // halves equal matters where a test wants to get past the reader's byte-order check.
    for (int i = 0; i < 4; ++i) {
      set(offset + i, static_cast<uint8_t>(value >> (8 * i)));
      set(offset + 7 - i, static_cast<uint8_t>(value >> (8 * i)));
    }
  }

  // The first volume descriptor of the type, or npos.
  size_t descriptor(uint8_t type) const {
    // Descriptors start at sector 16 (16 * 2048 = 0x8000), one to a sector, and type 255 ends the
    // set. The terminator is tested before the type, so asking for 255 gives npos.
    for (size_t offset = 0x8000; at(offset) != 255; offset += 2048)
      if (at(offset) == type)
        return offset;
    return std::string::npos;
  }

  // The record at the path below a descriptor's root; names are UCS-2 in a
  // Joliet tree.
  size_t record(size_t descriptorOffset, const std::string& path, bool wide = true) const {
    // The root directory's own record is embedded in the descriptor at byte 156, so an empty path
    // returns that. The descriptor must have been found: npos + 156 would wrap round to 155. The
    // same goes for callers that add a field offset to the result.
    size_t current = descriptorOffset + 156;
    size_t begin = 0;
    while (begin < path.size()) {
      // Takes one path component per pass. For "Sub/Deeper" the first pass finds the slash at 3,
      // takes "Sub" and moves begin to 4; the second finds none, takes "Deeper" and sets begin to
      // the path's length, which ends the loop.
      size_t slash = path.find('/', begin);
      std::string name = path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
      begin = slash == std::string::npos ? path.size() : slash + 1;
      // UCS-2 in a Joliet tree is big-endian, so each ASCII character becomes a zero byte and then
      // the character: "usb" is 00 75 00 73 00 62. Primary names take one byte per character.
      std::string id;
      for (char c : name)
        id += wide ? std::string(1, '\0') + c : std::string(1, c);
      current = child(current, id);
      if (current == std::string::npos)
        return current;
    }
    return current;
  }

  // Scans one directory's extent for an identifier. The record holds the extent's first sector at
  // byte 2 and its length in bytes at byte 10, both read from their little-endian halves.
  size_t child(size_t directory, const std::string& id) const {
    size_t start = static_cast<size_t>(le32(directory + 2)) * 2048;
    size_t end = start + le32(directory + 10);
    for (size_t offset = start; offset < end;) {
      uint8_t length = at(offset);
      // Records do not cross sector boundaries, so a zero length marks padding up to the next
      // sector. From offset 34000 the scan goes on at (34000 / 2048 + 1) * 2048 = 34816. Without
      // this step a zero length would loop for ever.
      if (length == 0) {
        offset = (offset / 2048 + 1) * 2048;
        continue;
      }
      // Byte 32 holds the identifier's length and the identifier begins at byte 33. The match is
      // exact, so unlike IsoImage::find the case of the letters counts.
      if (bytes.substr(offset + 33, at(offset + 32)) == id)
        return offset;
      offset += length;
    }
    return std::string::npos;
  }

  // Writes the patched bytes under the temporary directory and returns the path to open. Tests
  // that save several images into one directory pass different names.
  std::string save(const TempDir& dir, const std::string& name = "patched.iso") const {
    return dir.write(name, bytes).string();
  }
};

} // namespace

// Runs on two Joliet fixtures that must give identical results.
TEST(IsoImage, JolietImageNamesPathsAndContents) {
  for (const char* fixture : {"joliet.iso", "gjoliet.iso"}) {
    SCOPED_TRACE(fixture);
    IsoImage image(fixturePath(fixture).c_str());
    ASSERT_TRUE(image.valid());
    EXPECT_FALSE(image.verbose);

    // Lookups ignore case, accept either slash, and tolerate leading, trailing and doubled
    // separators. Comparing pointers shows that each spelling reaches the same record and not
    // merely an equal one.
    Common::IsoDirectoryRecord* file = image.find("usb\\usbcreator.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(image.find("/USB/USBCREATOR.XML"), file);
    EXPECT_EQ(image.find("usb/usbcreator.xml"), file);
    EXPECT_EQ(image.find("\\\\usb\\\\usbcreator.xml"), file);
    EXPECT_EQ(text(file->entryName()), "usbcreator.xml");
    EXPECT_TRUE(image.isFile("\\usb\\usbcreator.xml"));

    Common::IsoDirectoryRecord* usb = image.find("usb");
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(image.find("/usb"), usb);
    EXPECT_EQ(image.find("USB/"), usb);
    EXPECT_EQ(file->parent, usb);
    EXPECT_FALSE(image.isFile("usb"));
    // The empty path and a lone slash both mean the root, whose own name is empty.
    EXPECT_EQ(image.find(""), image.find("/"));
    EXPECT_EQ(text(image.find("")->entryName()), "");

    Common::string content;
    ASSERT_TRUE(image.readFile("usb/usbcreator.xml", content));
    EXPECT_EQ(text(content), "<media name=\"Tarnwick test\"/>\n");
    ASSERT_TRUE(image.readFile("sub/deeper/mixed case name.txt", content));
    EXPECT_EQ(text(content), "deep\n");
    // A failed read must leave the caller's string as it was.
    Common::string untouched("kept");
    EXPECT_FALSE(image.readFile("usb/missing.xml", untouched));
    EXPECT_EQ(text(untouched), "kept");
    // A file has no children, so a path that goes on beyond one finds nothing.
    EXPECT_EQ(image.find("usb/usbcreator.xml/x"), nullptr);

    EXPECT_EQ(toVector(image.listDirectories("")), (std::vector<std::string>{"Sub", "docs", "usb"}));
    // In the order the records stand in the image: Joliet sorts by code.
    EXPECT_EQ(toVector(image.listFiles("/")), (std::vector<std::string>{"README.TXT", "filler.bin"}));
    EXPECT_EQ(toVector(image.listFiles("sub\\deeper")), std::vector<std::string>{"Mixed Case Name.txt"});
    // Listing a file or an unknown path gives an empty list, not an error.
    EXPECT_TRUE(image.listFiles("usb/usbcreator.xml").empty());
    EXPECT_TRUE(image.listDirectories("nothing").empty());

    // The map's keys carry the full path, with a trailing slash on directories and no entry for
    // the root. They are ordered without regard to case, hence "filler.bin" before "README.TXT",
    // whereas the listings above keep the image's order.
    std::vector<std::string> keys;
    for (const auto& entry : image.pathMap)
      keys.emplace_back(entry.first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"docs/", "docs/doc1.txt", "docs/doc2.txt", "docs/doc3.txt", "filler.bin",
                                              "README.TXT", "Sub/", "Sub/Deeper/", "Sub/Deeper/Mixed Case Name.txt",
                                              "usb/", "usb/usbcreator.xml"}));
  }
}

// With no Joliet tree the primary names are used as recorded: upper case, shortened, and with the
// ";1" version suffix, which a lookup has to include.
TEST(IsoImage, ImageWithoutJolietUsesThePrimaryNames) {
  IsoImage image(fixturePath("plain.iso").c_str());
  ASSERT_TRUE(image.valid());
  EXPECT_TRUE(image.isFile("usb/usbcreat.xml;1"));
  EXPECT_FALSE(image.isFile("usb/usbcreator.xml"));
  Common::string content;
  ASSERT_TRUE(image.readFile("\\README.TXT;1", content));
  EXPECT_EQ(text(content), "read me\n");
  EXPECT_EQ(toVector(image.listDirectories("")), (std::vector<std::string>{"DOCS", "SUB", "USB"}));
}

TEST(IsoImage, ElToritoDefaultEntryIsRead) {
  IsoReader reader;
  ASSERT_TRUE(reader.open(fixturePath("boot.iso").c_str()));
  // ASSERT and not EXPECT, because the lines below index the first entry.
  ASSERT_EQ(reader.bootEntries.size(), 1u);
  EXPECT_TRUE(reader.bootEntries[0].bootable);
  EXPECT_EQ(reader.bootEntries[0].mediaType, 0); // no emulation
  EXPECT_EQ(reader.bootEntries[0].sectorCount, 4);
  // Primary, boot record, Joliet: the Joliet tree is chosen.
  EXPECT_EQ(reader.descriptors.size(), 2u);
  // An index into descriptors. The boot record is not kept there, so the Joliet descriptor, third
  // in the image, is at index 1.
  EXPECT_EQ(reader.selected, 1u);

  IsoImage image(fixturePath("boot.iso").c_str());
  ASSERT_TRUE(image.valid());
  Common::string loader;
  ASSERT_TRUE(image.readFile("isolinux/isolinux.bin", loader));
  EXPECT_EQ(loader.length(), image.find("isolinux/isolinux.bin")->dataLength);
  EXPECT_GT(loader.length(), 10000u);
}

// MemoryFile keeps the first 2 MiB apart from its movable window, so a directory tree beyond that
// point has to be reached in another way than one near the start.
TEST(IsoImage, JolietTreePastTheFirstTwoMebibytesIsRead) {
  RawImage raw("many.iso");
  size_t joliet = raw.descriptor(2);
  ASSERT_NE(joliet, std::string::npos);
  // The case only means something when the tree really lies past 2 MiB.
  ASSERT_GT(static_cast<uint64_t>(raw.le32(joliet + 156 + 2)) * 2048, 0x200000u);

  IsoImage image(fixturePath("many.iso").c_str());
  ASSERT_TRUE(image.valid());
  std::vector<std::string> files = toVector(image.listFiles(""));
  ASSERT_EQ(files.size(), 12000u);
  EXPECT_EQ(files.front(), "a file with a rather long name for the joliet tree, number 00001.txt");
  EXPECT_EQ(files.back(), "a file with a rather long name for the joliet tree, number 12000.txt");
  EXPECT_TRUE(image.isFile("/A FILE WITH A RATHER LONG NAME FOR THE JOLIET TREE, NUMBER 04321.TXT"));
  EXPECT_EQ(image.pathMap.size(), 12000u);

  // Cut inside the tree: the tree runs past the end of the file.
  TempDir dir;
  // Two sectors of the root directory are kept, so it starts inside the file but its recorded
  // length goes beyond the end. The image must then be refused as a whole, with no partial path
  // map left behind.
  size_t treeStart = static_cast<size_t>(raw.le32(joliet + 156 + 2)) * 2048;
  raw.bytes.resize(treeStart + 4096);
  IsoImage cut(raw.save(dir).c_str());
  EXPECT_FALSE(cut.valid());
  EXPECT_TRUE(cut.pathMap.empty());
  EXPECT_EQ(cut.reason(), "directory at byte " + std::to_string(treeStart) + " runs past the end of the image");
}

TEST(IsoImage, MalformedImagesFailToOpenAndSayWhy) {
  // Offsets named for the reasons, read from the unpatched image.
  using Where = std::string (*)(const RawImage&);
  // One row per broken rule: the fixture to start from, the change to make, and a function that
  // builds the exact reason expected. Plain function pointers suffice because the lambdas capture
  // nothing.
  struct Case {
    const char* what;
    const char* fixture;
    void (*patch)(RawImage&);
    Where reason;
  };
  // These helpers are static so that the captureless lambdas in the table can use them; ordinary
  // locals would need a capture, and the lambdas would no longer convert to function pointers.
  static const auto pvd = [](const RawImage& r) { return r.descriptor(1); };
  static const auto svd = [](const RawImage& r) { return r.descriptor(2); };
  static const auto catalog = [](const RawImage& r) {
    // The boot record, descriptor type 0, holds the boot catalog's sector number at byte 71.
    return static_cast<size_t>(r.le32(r.descriptor(0) + 71)) * 2048;
  };
  static const auto place = [](size_t offset) { return std::to_string(offset); };
  const Case cases[] = {
      {"volume space size halves differ", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 84, 0x7F); },
       [](const RawImage& r) {
         // The field at byte 80 is little-endian up to byte 83 and big-endian from 84, so patching
         // byte 84 alters only the second half. The reason names the field's start, not the
         // changed byte.
         return "volume descriptor at byte " + place(pvd(r)) + ": the two byte orders of the 32-bit field at byte " +
                place(pvd(r) + 80) + " differ";
       }},
      {"root extent halves differ", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 156 + 2 + 7, 0x01); },
       [](const RawImage& r) {
         // 2 + 7 is the last byte of the extent field, the lowest of its big-endian half. The root
         // record is reported under its own name, apart from other directory records.
         return "root directory record at byte " + place(pvd(r) + 156) +
                ": the two byte orders of the 32-bit field at byte " + place(pvd(r) + 158) + " differ";
       }},
      {"directory record extent halves differ", "joliet.iso",
       [](RawImage& r) { r.set(r.record(svd(r), "usb") + 2 + 4, 0x55); },
       [](const RawImage& r) {
         size_t usb = r.record(svd(r), "usb");
         return "directory record at byte " + place(usb) + ": the two byte orders of the 32-bit field at byte " +
                place(usb + 2) + " differ";
       }},
      {"non-digit in a date", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 813 + 3, 'x'); },
       [](const RawImage& r) {
         // Byte 813 begins a 17-byte date, and the patch hits its fourth character, the last digit
         // of the year.
         return "volume descriptor at byte " + place(pvd(r)) + ": the date at byte " + place(pvd(r) + 813) +
                " holds a character that is not a digit";
       }},
      {"block size 512", "joliet.iso",
       [](RawImage& r) {
         size_t s = svd(r);
         // Writes 0x0200 in both byte orders, 00 02 and then 02 00. If the halves disagreed, the
         // byte-order check would refuse the image and the block size would not be what is
         // reported.
         r.set(s + 128, 0x00), r.set(s + 129, 0x02), r.set(s + 130, 0x02), r.set(s + 131, 0x00);
       },
       [](const RawImage&) { return std::string("the logical block size is 512, not 2048"); }},
      {"descriptor version 3", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 6, 3); },
       [](const RawImage& r) { return "volume descriptor at byte " + place(pvd(r)) + ": version 3 is not supported"; }},
      {"unused field after the volume identifier", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 75, 1); },
       [](const RawImage& r) {
         // Byte 75 lies in the unused bytes 72 to 79, between the volume identifier and the volume
         // space size.
         return "volume descriptor at byte " + place(pvd(r)) + ": reserved byte " + place(pvd(r) + 75) + " is not zero";
       }},
      {"reserved byte after the file structure version", "joliet.iso", [](RawImage& r) { r.set(svd(r) + 882, 1); },
       [](const RawImage& r) {
         return "volume descriptor at byte " + place(svd(r)) + ": reserved byte " + place(svd(r) + 882) +
                " is not zero";
       }},
      {"reserved end of the descriptor", "joliet.iso", [](RawImage& r) { r.set(pvd(r) + 2000, 1); },
       [](const RawImage& r) {
         return "volume descriptor at byte " + place(pvd(r)) + ": reserved byte " + place(pvd(r) + 2000) +
                " is not zero";
       }},
      {"extended attribute record", "joliet.iso", [](RawImage& r) { r.set(r.record(svd(r), "usb") + 1, 1); },
       [](const RawImage& r) {
         // Byte 1 of a directory record is the length of its extended attribute record; anything
         // but zero is refused.
         return "directory record at byte " + place(r.record(svd(r), "usb")) +
                ": extended attribute records are not supported";
       }},
      {"no CD001", "joliet.iso", [](RawImage& r) { r.set(0x8001, 'X'); },
       [](const RawImage&) { return std::string("volume descriptor at byte 32768 is not marked CD001"); }},
      {"El Torito key bytes", "boot.iso", [](RawImage& r) { r.set(catalog(r) + 30, 0x54); },
       [](const RawImage& r) {
         // The catalog's first 32 bytes are the validation entry, which ends with the key bytes 55
         // AA at 30 and 31.
         return "boot catalog at byte " + place(catalog(r)) + ": the key bytes 55 AA are missing";
       }},
      {"El Torito reserved word", "boot.iso", [](RawImage& r) { r.set(catalog(r) + 2, 1); },
       [](const RawImage& r) { return "boot catalog at byte " + place(catalog(r)) + ": reserved bytes are not zero"; }},
      {"El Torito default entry reserved byte", "boot.iso", [](RawImage& r) { r.set(catalog(r) + 32 + 5, 1); },
       [](const RawImage& r) {
         // The default entry follows the 32-byte validation entry, so its byte 5 is catalog byte
         // 37, the number the reason gives.
         return "boot catalog at byte " + place(catalog(r)) + ": reserved byte " + place(catalog(r) + 37) +
                " is not zero";
       }},
      {"directory pointing at its parent", "joliet.iso",
       [](RawImage& r) {
         size_t sub = r.record(svd(r), "Sub");
         // Makes Deeper's extent that of its parent, which would send a walk of the tree round for
         // ever. Both halves are written so that the loop is what gets reported, not a byte-order
         // mismatch.
         r.setBoth32(r.record(svd(r), "Sub/Deeper") + 2, r.le32(sub + 2));
       },
       [](const RawImage& r) {
         return "directory at byte " + place(static_cast<size_t>(r.le32(r.record(svd(r), "Sub") + 2)) * 2048) +
                " holds itself";
       }},
      {"directory pointing at the root", "joliet.iso",
       [](RawImage& r) { r.setBoth32(r.record(svd(r), "Sub/Deeper") + 2, r.le32(svd(r) + 156 + 2)); },
       [](const RawImage& r) {
         return "directory at byte " + place(static_cast<size_t>(r.le32(svd(r) + 156 + 2)) * 2048) + " holds itself";
       }},
      {"name with a slash", "joliet.iso", [](RawImage& r) { r.set(r.record(svd(r), "usb") + 33 + 3, '/'); },
       [](const RawImage& r) {
         // In UCS-2 the character at index i has its low byte at 33 + 2 * i + 1, so 33 + 3 is the
         // "s" and the name becomes "u/b". Such a name could not be told from a path.
         return "directory record at byte " + place(r.record(svd(r), "usb")) + ": Joliet name holds '/'";
       }},
      {"name with a backslash", "joliet.iso", [](RawImage& r) { r.set(r.record(svd(r), "usb") + 33 + 3, '\\'); },
       [](const RawImage& r) {
         return "directory record at byte " + place(r.record(svd(r), "usb")) + ": Joliet name holds '\\'";
       }},
      {"name with a colon", "joliet.iso", [](RawImage& r) { r.set(r.record(svd(r), "docs") + 33 + 1, ':'); },
       [](const RawImage& r) {
         return "directory record at byte " + place(r.record(svd(r), "docs")) + ": Joliet name holds ':'";
       }},
      {"name with a NUL after dropping the high byte", "joliet.iso",
       [](RawImage& r) {
         size_t usb = r.record(svd(r), "usb");
         // Turns the second character into 0x0100. It is not a NUL itself, but its low byte is, so
         // the check has to look at the name after narrowing.
         r.set(usb + 33 + 2, 0x01), r.set(usb + 33 + 3, 0x00);
       },
       [](const RawImage& r) {
         return "directory record at byte " + place(r.record(svd(r), "usb")) + ": Joliet name holds a NUL";
       }},
      {"name that is \"..\"", "joliet.iso",
       [](RawImage& r) {
         size_t usb = r.record(svd(r), "usb");
         // An identifier length of 4 bytes leaves two UCS-2 characters, both then overwritten with
         // dots.
         r.set(usb + 32, 4); // "us" as long as the record allows, then ".."
         r.set(usb + 33 + 1, '.'), r.set(usb + 33 + 3, '.');
       },
       [](const RawImage& r) {
         return "directory record at byte " + place(r.record(svd(r), "usb")) + ": Joliet name is \"..\"";
       }},
      {"primary name with a slash", "plain.iso",
       [](RawImage& r) { r.set(r.record(pvd(r), "USB", false) + 33 + 1, '/'); },
       [](const RawImage& r) {
         // Primary names use one byte per character, so 33 + 1 is already the second letter.
         return "directory record at byte " + place(r.record(pvd(r), "USB", false)) + ": name holds '/'";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawImage raw(c.fixture);
    // The reason must be built before the patch: several patches change the very name or extent
    // that record() looks up, and the search would then miss or go elsewhere.
    const std::string reason = c.reason(raw);
    c.patch(raw);
    TempDir dir;
    IsoImage image(raw.save(dir).c_str());
    EXPECT_FALSE(image.valid());
    EXPECT_EQ(image.reason(), reason);
    EXPECT_EQ(image.failure(), "the file is damaged or not an ISO 9660 image: " + reason);
    // What a person is told: no image, the block size and the version by
    // name, any other rule as damage where the structure named in the
    // reason begins.
    const Common::IsoRefusal refusal = image.refusal();
    // Converting one side to std::string compares the text; two const char pointers would compare
    // addresses.
    if (c.what == std::string("block size 512")) {
      EXPECT_EQ(refusal.kind, Common::IsoRefusal::Kind::UnsupportedBlockSize);
      EXPECT_EQ(refusal.value, 512u);
    } else if (c.what == std::string("descriptor version 3")) {
      EXPECT_EQ(refusal.kind, Common::IsoRefusal::Kind::UnsupportedVersion);
    } else if (c.what == std::string("no CD001")) {
      EXPECT_EQ(refusal.kind, Common::IsoRefusal::Kind::NotAnImage);
    } else {
      EXPECT_EQ(refusal.kind, Common::IsoRefusal::Kind::Damaged);
      // Takes the first " at byte ", which names the enclosing structure; a field's offset may
      // follow later in the text. The phrase is 9 characters long, hence at + 9, and stoull stops
      // at the first character that is not a digit.
      const std::size_t at = reason.find(" at byte ");
      ASSERT_NE(at, std::string::npos) << reason;
      EXPECT_EQ(refusal.value, std::stoull(reason.substr(at + 9))) << reason;
    }
    // A refused image still answers queries, each with an empty result.
    EXPECT_EQ(image.find("usb/usbcreator.xml"), nullptr);
    EXPECT_FALSE(image.isFile("usb/usbcreator.xml"));
    EXPECT_TRUE(image.listFiles("").empty());
    EXPECT_TRUE(image.pathMap.empty());
    // The file itself opened: no system error is left to report.
    EXPECT_EQ(Platform::lastSystemError(), 0);
  }
}

TEST(IsoImage, UnusualButSoundImagesOpen) {
  TempDir dir;
  {
    SCOPED_TRACE("date of seventeen zero bytes");
    RawImage raw("joliet.iso");
    // Zero bytes are not the digit '0', yet a date made wholly of them counts as unset and is
    // accepted, while a stray letter in a date is refused above.
    for (int i = 0; i < 17; ++i)
      raw.set(raw.descriptor(1) + 847 + i, 0);
    EXPECT_TRUE(IsoImage(raw.save(dir, "a.iso").c_str()).valid());
  }
  {
    SCOPED_TRACE("type-3 descriptor between primary and terminator");
    RawImage raw("boot.iso");
    // Retyping the boot record as type 3 makes the reader pass over it: no boot entries, and still
    // just the primary and Joliet descriptors.
    raw.set(raw.descriptor(0), 3);
    IsoReader reader;
    ASSERT_TRUE(reader.open(raw.save(dir, "b.iso").c_str()));
    EXPECT_TRUE(reader.bootEntries.empty());
    EXPECT_EQ(reader.descriptors.size(), 2u);
  }
  {
    SCOPED_TRACE("boot record of another boot system");
    RawImage raw("boot.iso");
    // Byte 7 begins the boot system identifier. Once it no longer names El Torito, the boot record
    // is ignored and the image still opens.
    raw.set(raw.descriptor(0) + 7, 'X');
    IsoReader reader;
    ASSERT_TRUE(reader.open(raw.save(dir, "c.iso").c_str()));
    EXPECT_TRUE(reader.bootEntries.empty());
  }
  {
    SCOPED_TRACE("further supplementary descriptor after the Joliet one");
    // Primary, Joliet, then a supplementary descriptor with other escape
    // sequences whose root is the primary tree: Joliet must still win.
    RawImage raw("boot.iso");
    // All three offsets are taken before any edit, because overwriting the boot record's sector
    // removes type 0 from the image.
    size_t slot = raw.descriptor(0), joliet = raw.descriptor(2), primary = raw.descriptor(1);
    ASSERT_EQ(joliet, slot + 2048);
    std::string svd = raw.bytes.substr(joliet, 2048);
    // The Joliet descriptor is copied over the boot record, and its old sector becomes the extra
    // one: byte 88 + 2 changes the escape sequence so that it no longer means Joliet, and the
    // 34-byte root record is taken from the primary.
    raw.bytes.replace(slot, 2048, svd);
    raw.set(joliet + 88 + 2, 0x41);
    raw.bytes.replace(joliet + 156, 34, raw.bytes.substr(primary + 156, 34));
    std::string path = raw.save(dir, "d.iso");
    IsoReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_EQ(reader.descriptors.size(), 3u);
    EXPECT_EQ(reader.selected, 1u);
    IsoImage image(path.c_str());
    // The long mixed-case name is found only if the Joliet tree was used.
    EXPECT_TRUE(image.isFile("Sub/Deeper/Mixed Case Name.txt"));
  }
}

TEST(IsoImage, DataPastTheEndOfTheImageIsNotRead) {
  RawImage raw("joliet.iso");
  size_t record = raw.record(raw.descriptor(2), "usb/usbcreator.xml");
  // Claims a length of almost 2 GiB for one file. Opening does not check file extents, so the
  // image stays valid and the refusal comes when that file is read; other files are unaffected.
  raw.setBoth32(record + 10, 0x7FFFFFFF);
  TempDir dir;
  IsoImage image(raw.save(dir).c_str());
  ASSERT_TRUE(image.valid());
  Common::string out("kept");
  EXPECT_FALSE(image.readFile("usb/usbcreator.xml", out));
  bool more = false;
  EXPECT_FALSE(image.beginRead("usb/usbcreator.xml", out, more));
  EXPECT_TRUE(image.readFile("README.TXT", out));
}

TEST(IsoImage, FilesThatDoNotOpen) {
  TempDir dir;
  // Cleared first, so that the error seen below must come from the failed open.
  Platform::setLastSystemError(0);
  IsoImage missing((dir.str() + "/missing.iso").c_str());
  EXPECT_FALSE(missing.valid());
  // ENOENT and ERROR_FILE_NOT_FOUND are both 2.
  EXPECT_EQ(Platform::lastSystemError(), 2);
  EXPECT_FALSE(Platform::systemErrorText(2).empty());
  // The system's error is the whole story: no reason of the reader's.
  EXPECT_EQ(missing.reason(), "");
  EXPECT_EQ(missing.refusal().kind, Common::IsoRefusal::Kind::None);
  EXPECT_EQ(missing.failure(), "error 2: " + Platform::systemErrorText(2));
  EXPECT_EQ(missing.find(""), nullptr);
  EXPECT_TRUE(missing.listDirectories("").empty());

  // The size limit is exclusive: exactly 0x200000 bytes is refused for its size, while one byte
  // more gets as far as the descriptor check and fails there.
  IsoImage small(dir.write("small.iso", std::string(0x200000, '\0')).string().c_str());
  EXPECT_FALSE(small.valid());
  EXPECT_EQ(Platform::lastSystemError(), 0);
  EXPECT_EQ(small.reason(), "the file is 2097152 bytes or smaller, too small for an image");
  EXPECT_EQ(small.refusal().kind, Common::IsoRefusal::Kind::TooSmall);
  EXPECT_EQ(small.refusal().value, 0x200000u);

  IsoImage zeros(dir.write("zeros.iso", std::string(0x200001, '\0')).string().c_str());
  EXPECT_FALSE(zeros.valid());
  EXPECT_EQ(zeros.reason(), "volume descriptor at byte 32768 is not marked CD001");
  EXPECT_EQ(zeros.refusal().kind, Common::IsoRefusal::Kind::NotAnImage);
}

TEST(IsoImage, CopiesShareTheReader) {
  IsoImage* first = new IsoImage(fixturePath("joliet.iso").c_str());
  IsoImage copy(*first);
  // Starts on another image, so the assignment has to replace a reader already held. The
  // self-assignment after it must not drop the shared one.
  IsoImage assigned(fixturePath("plain.iso").c_str());
  assigned = *first;
  assigned = assigned;
  Common::IsoDirectoryRecord* record = first->find("usb/usbcreator.xml");
  // The records belong to the shared reader, so the copies must still find the same record after
  // the first owner is gone.
  delete first;
  EXPECT_EQ(copy.find("usb/usbcreator.xml"), record);
  EXPECT_EQ(assigned.find("usb/usbcreator.xml"), record);
  Common::string content;
  ASSERT_TRUE(assigned.readFile("usb/usbcreator.xml", content));
  EXPECT_EQ(text(content), "<media name=\"Tarnwick test\"/>\n");
  EXPECT_TRUE(copy.valid());
}

namespace {

// POSIX cksum: CRC-32 (polynomial 0x04C11DB7, most significant bit first) of
// the bytes and then of their count.
class Cksum {
public:
  // Fills the table with the remainder of each byte value, shifted through the polynomial eight
  // times. Entry 1 becomes 0x04C11DB7, since its single bit reaches the top only at the last
  // shift.
  Cksum() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
      table_[i] = c;
    }
  }
  // May be called once per chunk; the state carries over, so how the data is divided does not
  // change the result.
  void add(const char* bytes, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
      step(static_cast<uint8_t>(bytes[i]));
    length_ += n;
  }
  // Feeds in the byte count, lowest byte first, stopping when nothing but zeros is left: 500 MiB
  // is 0x1F400000, fed as 00 00 40 1F. This changes crc_, so call it once, after the last add().
  // The text is the inverted CRC, a space and the count, as cksum prints it.
  std::string result() {
    for (uint64_t n = length_; n; n >>= 8)
      step(static_cast<uint8_t>(n & 0xFF));
    return std::to_string(~crc_) + " " + std::to_string(length_);
  }

private:
  // The CRC's top byte, combined with the new one, picks the table entry; the other three bytes
  // move up.
  void step(uint8_t byte) { crc_ = (crc_ << 8) ^ table_[((crc_ >> 24) ^ byte) & 0xFF]; }
  uint32_t table_[256];
  uint32_t crc_ = 0;
  uint64_t length_ = 0;
};

} // namespace

TEST(IsoImage, LargeFileIsDeliveredInWindowChunks) {
  IsoImage image(fixturePath("big.iso").c_str());
  ASSERT_TRUE(image.valid());
  Common::IsoDirectoryRecord* record = image.find("big.bin");
  ASSERT_NE(record, nullptr);
  const uint64_t size = record->dataLength, offset = record->extent * 2048;
  const uint64_t window = Common::MemoryFile::WindowSize, mib = 1 << 20;
  // The file has to be larger than one window, or there would be no second chunk to check.
  ASSERT_EQ(size, 500 * mib);

  std::vector<uint64_t> chunks;
  Cksum sum;
  Common::string chunk;
  bool more = false;
  ASSERT_TRUE(image.beginRead("BIG.BIN", chunk, more));
  chunks.push_back(chunk.length());
  sum.add(chunk.c_str(), chunk.length());
  while (more) {
    // The return value says whether another chunk follows, not whether this one holds data, so the
    // chunk is counted and summed even when it is false.
    more = image.readNextChunk(chunk);
    chunks.push_back(chunk.length());
    sum.add(chunk.c_str(), chunk.length());
    // Ends the test if the reader keeps promising more data, instead of looping without end.
    ASSERT_LT(chunks.size(), 4u);
  }
  chunk.clear();
  // The first chunk ends where the first window ends; the rest fits one.
  const uint64_t first = window - offset % mib;
  EXPECT_EQ(chunks, (std::vector<uint64_t>{first, size - first}));

  std::string expected;
  std::ifstream in(fixturePath("big.cksum"));
  std::getline(in, expected);
  EXPECT_EQ(sum.result(), expected);

  // A small file after a large one still reads from the right place.
  Common::string small;
  ASSERT_TRUE(image.readFile("small.txt", small));
  EXPECT_EQ(text(small), "small\n");
  ASSERT_TRUE(image.beginRead("small.txt", small, more));
  EXPECT_FALSE(more);
  EXPECT_EQ(text(small), "small\n");
  EXPECT_FALSE(image.beginRead("nothing.txt", small, more));
}

#ifndef _WIN32
// Program paths name drives by letter; on POSIX the drive table says where
// a letter's files are, for images and plain files alike.
TEST(IsoImage, DriveLetterPathsGoThroughTheDriveTable) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "drives");
  // The drive table is a directory with one link per letter, so "F:\joliet.iso" leads through "f:"
  // to the fixtures. The link is in lower case while the path uses a capital, so the letter's case
  // must not matter.
  std::filesystem::create_directory_symlink(std::filesystem::path(fixturePath("joliet.iso")).parent_path(),
                                            dir.path() / "drives" / "f:");
  // The location is shared by the whole process and has to be put back at the end. The checks in
  // between are EXPECTs, which carry on after a failure, so the restoring line is still reached.
  std::string saved = Platform::driveTableLocation();
  Platform::setDriveTableLocation((dir.path() / "drives").string());

  IsoImage image("F:\\joliet.iso");
  EXPECT_TRUE(image.valid());
  EXPECT_TRUE(image.isFile("usb/usbcreator.xml"));
  Common::string sum;
  EXPECT_TRUE(Common::Filesystem::readFile("f:/big.cksum", sum));
  EXPECT_GT(sum.length(), 0u);
  Platform::setLastSystemError(0);
  // No link exists for this letter, so the open must fail with the ordinary missing-file error.
  EXPECT_FALSE(IsoImage("G:\\joliet.iso").valid());
  EXPECT_EQ(Platform::lastSystemError(), ENOENT);

  Platform::setDriveTableLocation(saved);
}
#endif
