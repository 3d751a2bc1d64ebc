/*
 * Checks the text type string and its case-blind counterpart istring through their public calls.
 * Copies of a string share one buffer. Appending, assigning and replacing must leave the other
 * holders' text alone, while a write through operator[] is seen by them all. The searching,
 * splitting and replacing tests run tables of cases and print the inputs when a row fails. The
 * tests share no state and can run in any order.
 */
#include "common/base/string.h"

#include <gtest/gtest.h>

#include <vector>

using Common::istring;
using Common::string;

namespace {

// Each piece is copied by its length and not up to the first NUL, so a split that cut at the wrong
// place cannot hide behind a terminator.
std::vector<std::string> pieces(const Common::list<string>& list) {
  std::vector<std::string> out;
  for (const auto& piece : list)
    out.emplace_back(piece.c_str(), piece.length());
  return out;
}

} // namespace

TEST(String, EmptyStringOwnsATerminatedBuffer) {
  string empty;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_TRUE(empty.empty());
  ASSERT_NE(empty.c_str(), nullptr);
  EXPECT_EQ(empty.c_str()[0], '\0');
  EXPECT_EQ(empty.find("a"), string::npos);
  EXPECT_EQ(empty.find(""), 0u);
}

TEST(String, ExplicitLengthKeepsInnerNul) {
  // There is no NUL after 'd', so reading all five bytes needs the explicit length; without one,
  // only the inner NUL ends the read.
  const char bytes[] = {'a', 'b', '\0', 'c', 'd'};
  string three(bytes, 3);
  EXPECT_EQ(three.length(), 3u);
  EXPECT_STREQ(three.c_str(), "ab");
  EXPECT_EQ(string(bytes, 5).length(), 5u);
  EXPECT_EQ(string(bytes).length(), 2u); // npos stops at the NUL
}

TEST(String, CopyThenAppendLeavesOriginal) {
  string original("abc");
  string copy(original);
  EXPECT_EQ(copy.c_str(), original.c_str()); // shared, not copied
  // The append has to move copy to a buffer of its own first, or original would change with it.
  copy += "def";
  EXPECT_STREQ(original.c_str(), "abc");
  EXPECT_STREQ(copy.c_str(), "abcdef");

  string assigned;
  assigned = original;
  assigned = 'x';
  EXPECT_STREQ(original.c_str(), "abc");
  // Assigning the NUL character gives an empty string, not a string of length 1.
  assigned = '\0';
  EXPECT_TRUE(assigned.empty());
}

TEST(String, WritingThroughIndexAfterCopyIsSeenByBoth) {
  string original("abc");
  string copy = original;
  // Indexing does not detach a shared buffer, unlike += and =, so code that writes through it
  // changes every copy still sharing the text.
  copy[0] = 'X';
  EXPECT_STREQ(original.c_str(), "Xbc");
  EXPECT_STREQ(copy.c_str(), "Xbc");
}

TEST(String, SelfAppendAndSelfAssign) {
  string s("ab");
  // Source and target are the same buffer here, so the old two bytes must still be readable while
  // the text grows.
  s += s;
  EXPECT_STREQ(s.c_str(), "abab");
  s = s;
  EXPECT_STREQ(s.c_str(), "abab");
  // The source pointer lies inside the string's own buffer: from "abab", offset 1 and length 2
  // give "ba". The bytes must be taken before that buffer is released or overwritten.
  s.assign(s.c_str() + 1, 2);
  EXPECT_STREQ(s.c_str(), "ba");
}

TEST(String, Find) {
  struct Case {
    const char* text;
    const char* pattern;
    uint64_t from;
    uint64_t expected;
  } cases[] = {
      {"abcb", "b", 0, 1},
      {"abcb", "b", 2, 3},
      {"abcb", "b", 4, string::npos},
      {"abcb", "cb", 0, 2},
      {"abcb", "abcbx", 0, string::npos},
      {"abcb", "", 4, 4},
      {"abcb", "", 5, string::npos},
      {"aaa", "aa", 1, 1},
      {"abc", "c", string::npos, string::npos},
  };
  // An empty pattern matches at the start position as long as that is not past the end: in "abcb",
  // 4 gives 4 but 5 gives npos.
  for (const auto& c : cases) {
    EXPECT_EQ(string(c.text).find(c.pattern, c.from), c.expected) << c.text << " / " << c.pattern << " from " << c.from;
    EXPECT_EQ(string(c.text).find(string(c.pattern), c.from), c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(String, Rfind) {
  struct Case {
    const char* text;
    const char* pattern;
    uint64_t from;
    uint64_t expected;
  } cases[] = {
      {"abcb", "b", string::npos, 3},
      {"abcb", "b", 2, 1},
      {"abcb", "abcbx", string::npos, string::npos},
      {"abcb", "ab", string::npos, 0},
      {"abcb", "cb", 3, 2},
      {"abcb", "a", 100, 0},
      {"", "a", string::npos, string::npos},
      {"abcb", "x", string::npos, string::npos},
  };
  // The position is the last index at which a match may start. In "abcb", searching for "b" from 2
  // gives 1, because the one at 3 starts too late; a position past the end, such as 100, searches
  // the whole text.
  for (const auto& c : cases)
    EXPECT_EQ(string(c.text).rfind(c.pattern, c.from), c.expected)
        << c.text << " / " << c.pattern << " from " << c.from;
}

TEST(String, Split) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  } cases[] = {
      {"a\\b\\", "\\", {"a", "b", ""}}, {"", "\\", {""}},          {"*.txt", "*", {"", ".txt"}},
      {"a**b", "*", {"a", "", "b"}},    {"plain", "/", {"plain"}}, {"a::b::c", "::", {"a", "b", "c"}},
  };
  // Empty pieces are kept, so n separators give n + 1 pieces, and an empty text gives one empty
  // piece.
  for (const auto& c : cases)
    EXPECT_EQ(pieces(string(c.text).split(c.separator)), c.expected) << c.text;
}

TEST(String, ReplaceAllNeverRescansReplacement) {
  struct Case {
    const char* text;
    const char* what;
    const char* with;
    const char* expected;
  } cases[] = {
      {"axb", "x", "xx", "axxb"}, {"aaa", "a", "aa", "aaaaaa"}, {"a\\\\b\\\\\\\\c", "\\\\", "\\", "a\\b\\\\c"},
      {"abc", "", "", "abc"},     {"xyz", "q", "r", "xyz"},     {"one two one", "one", "", " two "},
  };
  for (const auto& c : cases) {
    string s(c.text);
    // An empty pattern would match forever; the system never asks for it.
    if (*c.what == '\0')
      continue;
    // The search goes on behind the inserted text: "axb" with x replaced by xx ends as "axxb".
    // Four backslashes, taken in pairs, become two and not one.
    s.replaceAll(c.what, c.with);
    EXPECT_STREQ(s.c_str(), c.expected) << c.text;
  }
}

TEST(String, ReplaceSubstrAndConcatenation) {
  string s("hello world");
  string copy = s;
  s.replace(0, 5, "bye");
  EXPECT_STREQ(s.c_str(), "bye world");
  EXPECT_STREQ(copy.c_str(), "hello world");
  EXPECT_STREQ(s.substr(4).c_str(), "world");
  EXPECT_STREQ(s.substr(0, 3).c_str(), "bye");
  EXPECT_STREQ((string("a") + "b").c_str(), "ab");
  EXPECT_STREQ(("a" + string("b")).c_str(), "ab");
  EXPECT_STREQ((string("a") + string("b")).c_str(), "ab");
}

TEST(String, Comparisons) {
  EXPECT_TRUE(string("abc") == "abc");
  EXPECT_TRUE(string("abc") != "abcd");
  EXPECT_FALSE(string("ABC") == string("abc"));
  EXPECT_TRUE(istring(string("ABC")) == istring(string("abc")));
  EXPECT_FALSE(istring(string("ABC")) == istring(string("abcd")));
  // Order goes by byte value, so 'B' (0x42) comes before 'a' (0x61).
  EXPECT_TRUE(string("B") < string("a"));
  EXPECT_TRUE(string("ab") < string("abc"));
  EXPECT_FALSE(string("abc") < string("abc"));
  EXPECT_TRUE(string("\x7f") < string("\x80")); // unsigned bytes
}

// The underscore (0x5F) lies between 'Z' and 'a' in ASCII. It sorts before "A" only if letters are
// compared in lower case; folding to upper case would reverse the order.
TEST(IString, UnderscoreSortsBeforeLetters) {
  EXPECT_TRUE(istring(string("_")) < istring(string("a")));
  EXPECT_TRUE(istring(string("_")) < istring(string("A")));
  // Neither is less than the other, so an ordered container treats the two spellings as one key.
  EXPECT_FALSE(istring(string("a")) < istring(string("A")));
  EXPECT_FALSE(istring(string("A")) < istring(string("a")));
  EXPECT_TRUE(istring(string("B")) < istring(string("c")));
}

TEST(IString, DoesNotShareWithItsSource) {
  string source("Usb");
  istring key(source);
  EXPECT_NE(key.c_str(), source.c_str());
  // This write would reach the key if it shared the buffer, and a key that changes inside an
  // ordered container breaks its order.
  source[0] = 'X';
  EXPECT_STREQ(key.c_str(), "Usb");
  istring copy = key;
  EXPECT_EQ(copy.c_str(), key.c_str());
}
