/*
 * Checks how parseWildcard cuts the last part of a path at its stars into a prefix, middle pieces
 * and a suffix, and how matches() then holds a name against them. The pattern is used only after
 * parseWildcard has returned true. The comparison covers the whole name and respects case.
 */
#include "common/copy/wildcard_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Common::string;
using Common::Filesystem::matches;
using Common::Filesystem::parseWildcard;
using Common::Filesystem::WildcardPattern;

namespace {

std::vector<std::string> pieces(const WildcardPattern& pattern) {
  std::vector<std::string> out;
  for (const string& piece : pattern.pieces)
    out.push_back(piece.c_str());
  return out;
}

} // namespace

TEST(WildcardPattern, SplitsTheLastComponentAtEachStar) {
  struct Case {
    const char* path;
    const char* prefix;
    std::vector<std::string> pieces;
    const char* suffix;
  } cases[] = {
      {"X:\\dir\\*.cfg", "", {}, ".cfg"},        {"X:\\dir\\*", "", {}, ""}, {"X:\\dir\\a*b*c", "a", {"b"}, "c"},
      {"X:\\a*b*\\c*d**e", "c", {"d", ""}, "e"}, {"\\*x*", "", {"x"}, ""},
  };
  // Of n stars, the outer two bound the middle, which leaves n - 1 pieces: c*d**e gives "d" and an
  // empty piece between the adjacent stars.
  for (const auto& c : cases) {
    WildcardPattern pattern;
    ASSERT_TRUE(parseWildcard(c.path, pattern)) << c.path;
    EXPECT_STREQ(pattern.prefix.c_str(), c.prefix) << c.path;
    EXPECT_EQ(pieces(pattern), c.pieces) << c.path;
    EXPECT_STREQ(pattern.suffix.c_str(), c.suffix) << c.path;
  }
}

TEST(WildcardPattern, OnlyTheLastComponentAfterABackslashCounts) {
  // A star counts only behind the last backslash; a forward slash does not separate components
  // here.
  for (const char* path : {"X:\\dir\\file.cfg", "*.cfg", "X:/dir/*.cfg", "X:\\d*r\\file", ""}) {
    WildcardPattern pattern;
    EXPECT_FALSE(parseWildcard(path, pattern)) << path;
  }
}

TEST(WildcardPattern, MatchesNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  } cases[] = {
      {"\\a*b*c", "abbc", true}, {"\\a*b*c", "acb", false},      {"\\a*b*c", "abc", true},
      {"\\a*b*c", "ac", false},  {"\\*.cfg", "x.cfg.cfg", true}, {"\\*.cfg", "x.cfg", true},
      {"\\*.cfg", ".cfg", true}, {"\\*.cfg", "x.CFG", false},    {"\\*.cfg", "x.cfgx", false},
      {"\\*", "", true},         {"\\*", "anything", true},      {"\\ab*ba", "aba", false},
      {"\\ab*ba", "abba", true}, {"\\a*c*c", "ac", false},       {"\\a*c*c", "acc", true},
      {"\\b*", "ab", false},     {"\\*x*y*", "yx", false},       {"\\*x*y*", "axbyc", true},
  };
  // Prefix, pieces and suffix may not overlap: ab*ba needs at least four characters, so "aba"
  // fails. The suffix is tied to the end of the name, so *.cfg accepts "x.cfg.cfg" despite the
  // earlier match.
  for (const auto& c : cases) {
    WildcardPattern pattern;
    ASSERT_TRUE(parseWildcard(c.pattern, pattern)) << c.pattern;
    EXPECT_EQ(matches(c.name, pattern), c.expected) << c.pattern << " against " << c.name;
  }
}
