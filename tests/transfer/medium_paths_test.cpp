/*
 * Checks the path rules for what a medium may name: which paths stay inside the image, which
 * copies would land in their own source, which directory names are plain and what a delete
 * reaches. Each test walks a table of plain strings and creates no files, so Windows and FAT
 * naming rules are checked on any system. A failed row prints its input and the remaining rows
 * still run.
 */
#include "transfer/medium_paths.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(MediumPaths, CommandPathsStayInsideTheImage) {
  struct Case {
    // A std::string keeps the characters after a NUL. As a C string the last row would shrink to
    // the empty path, which counts as inside.
    std::string path;
    bool inside;
  } cases[] = {
      {"isolinux/isolinux.cfg", true},
      {"boot\\*.cfg", true},
      {"a/./b", true},
      {"name..with..dots", true},
      {"", true},
      {"../img2", false},
      {"a/../../img2", false},
      {"a\\..\\..\\img2", false},
      {"..", false},
      {"a/...", false},
      {"a/.. /b", false},
      {"/etc/passwd", false},
      {"\\keep", false},
      {"\\\\server\\share\\x", false},
      {"E:\\outside.txt", false},
      {"E:planted.txt", false},
      {"file.txt:stream", false},
      {"isolinux/\0boot"s, false},
      {"\0"s, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediumPaths::staysInside(c.path), c.inside) << c.path;
}

// Paths are compared by whole components, so boot does not contain bootx. A wildcard source counts
// only if its pattern matches the destination's component: s* matches SUB, but *.cfg does not
// match cfgs.
TEST(MediumPaths, CopiesIntoThemselves) {
  struct Case {
    const char* source;
    const char* destination;
    bool intoItself;
  } cases[] = {
      {"", "a", true},
      {"./", "a", true},
      {"boot", "boot/inner", true},
      {"boot", "BOOT\\Inner", true},
      {"boot.", "./boot/x", true},
      {"readme.txt", "readme.txt", true},
      {"readme.txt", "README.TXT ", true},
      {"boot\\*", "boot\\sub\\x", true},
      {"boot\\s*", "boot/SUB", true},
      {"boot/inner", "boot", false},
      {"boot", "bootx/inner", false},
      {"readme.txt", "readme.txt.bak", false},
      {"boot\\*.cfg", "boot\\cfgs", false},
      {"boot\\*.cfg", "boot", false},
      {"boot\\*.cfg", "cfgs", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediumPaths::copiesIntoItself(c.source, c.destination), c.intoItself)
        << c.source << " -> " << c.destination;
}

// Also no name a FAT key holds but Windows cannot open: a device's name, a
// dot or blank at the end.
TEST(MediumPaths, ImageDirectoryIsOnePlainName) {
  // The empty name passes. An extension does not free a device name, as COM1.img shows, but a
  // longer word such as auxiliary or COM10 is no device.
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"img1", true},       {"Product 2.1", true}, {"", true},          {".", false},    {"..", false},
      {". .", false},       {"../img2", false},    {"a/b", false},      {"a\\b", false}, {"C:", false},
      {"img*", false},      {"img?", false},       {"a\"b", false},     {"a<b", false},  {"a|b", false},
      {"tab\there", false}, {"aux", false},        {"COM1.img", false}, {"img.", false}, {"img ", false},
      {" ", false},         {"auxiliary", true},   {"COM10", true},     {" img", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediumPaths::isPlainDirectoryName(c.name), c.plain) << c.name;
}

// Names compare as on the key's FAT; a delete takes no wildcard.
TEST(MediumPaths, WhatADeleteCovers) {
  // A target covers itself and what lies below it, never its parent, and the empty target covers
  // the whole tree.
  struct Case {
    const char* target;
    const char* path;
    bool covered;
  } cases[] = {
      {"case/name.txt", "case/Name.txt", true},
      {"CASE", "case/Name.txt", true},
      {"case\\", "case/sub/x", true},
      {"./case/./name.txt.", "case/name.txt", true},
      {"", "case/name.txt", true},
      {"case", "case/", true},
      {"case/name.txt", "case", false},
      {"cas", "case/name.txt", false},
      {"case/*.txt", "case/name.txt", false},
      {"case/name.txt", "case/name.txt.bak", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediumPaths::covers(c.target, c.path), c.covered) << c.target << " / " << c.path;
}
