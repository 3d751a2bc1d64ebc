#include "transfer/medium_paths.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(MediumPaths, CommandPathsStayInsideTheImage) {
  struct Case {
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

TEST(MediumPaths, ImageDirectoryIsOnePlainName) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"img1", true},  {"Product 2.1", true}, {"", true},         {".", false},
      {"..", false},   {". .", false},        {"../img2", false}, {"a/b", false},
      {"a\\b", false}, {"C:", false},         {"img*", false},    {"img?", false},
      {"a\"b", false}, {"a<b", false},        {"a|b", false},     {"tab\there", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediumPaths::isPlainDirectoryName(c.name), c.plain) << c.name;
}
