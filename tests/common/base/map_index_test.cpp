// The map's index must not change anything a caller can see: the results are
// checked against a plain key-sorted list walked the slow way.
#include "common/base/map.h"
#include "common/base/string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using Common::istring;
using Common::map;
using Common::string;

namespace {

// The behaviour to keep: a sorted list, walked for every find and insert.
template <class K> class WalkedMap {
public:
  // Equality decides whether to overwrite, order decides where to insert. A new key goes before
  // the first entry that is not less than it, so among keys that order as equal the newest comes
  // first.
  bool insert(const K& key, int value) {
    for (auto& entry : entries_)
      if (entry.first == key) {
        entry.second = value;
        return false;
      }
    auto position = entries_.begin();
    while (position != entries_.end() && position->first < key)
      ++position;
    entries_.insert(position, std::make_pair(key, value));
    return true;
  }
  // The pointer is into the vector and holds only until the next insert or erase.
  const int* find(const K& key) const {
    for (const auto& entry : entries_)
      if (entry.first == key)
        return &entry.second;
    return nullptr;
  }
  int erase(const K& key) {
    for (auto i = entries_.begin(); i != entries_.end(); ++i)
      if (i->first == key) {
        // Erasing invalidates the iterator, so the loop must be left at once; keys are unique, so
        // there is no second match to look for.
        entries_.erase(i);
        return 1;
      }
    return 0;
  }
  std::vector<std::pair<std::string, int>> contents() const {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& entry : entries_)
      out.emplace_back(std::string(entry.first.c_str(), entry.first.length()), entry.second);
    return out;
  }

private:
  std::vector<std::pair<K, int>> entries_;
};

template <class K> std::vector<std::pair<std::string, int>> contents(const map<K, int>& m) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& entry : m)
    out.emplace_back(std::string(entry.first.c_str(), entry.first.length()), entry.second);
  return out;
}

// Runs the same random operations on both maps and compares each result, then the full contents.
// It returns void because the ASSERT macros need that; a failed one leaves only this call, and the
// caller goes on to the next seed.
template <class K> void compareWithWalkedMap(unsigned seed) {
  // A fixed seed gives the same sequence each run, so a failure can be repeated.
  std::mt19937 random(seed);
  // Few distinct letters, both cases, '_' and '/': many equal and near keys.
  const char letters[] = "aAbB_/";
  auto randomKey = [&] {
    std::string key;
    // Lengths run from 1 to 3, giving 6 + 36 + 216 = 258 spellings, so 3000 steps hit the same
    // keys often. The remainder by 6 leaves out the array's closing NUL.
    for (int n = 1 + random() % 3; n > 0; --n)
      key += letters[random() % 6];
    return K(string(key.c_str()));
  };
  map<K, int> indexed;
  WalkedMap<K> walked;
  for (int step = 0; step < 3000; ++step) {
    K key = randomKey();
    // Two of the four cases insert, so inserts are about twice as frequent as finds or erases and
    // the map stays filled.
    switch (random() % 4) {
    case 0:
    case 1: {
      // The step number is a fresh value each time, so an overwrite that did not happen would show
      // in the next check.
      auto result = indexed.insert(typename map<K, int>::value_type(key, step));
      ASSERT_EQ(result.second, walked.insert(key, step));
      ASSERT_EQ(result.first->second, step);
      ASSERT_TRUE(result.first->first == key);
      break;
    }
    case 2: {
      auto found = indexed.find(key);
      const int* expected = walked.find(key);
      ASSERT_EQ(found != indexed.end(), expected != nullptr);
      if (expected) {
        ASSERT_EQ(found->second, *expected);
      }
      break;
    }
    case 3:
      ASSERT_EQ(indexed.erase(key), walked.erase(key));
      break;
    }
  }
  EXPECT_EQ(contents(indexed), walked.contents());
  EXPECT_EQ(indexed.size(), walked.contents().size());

  // Copies keep a working index of their own.
  map<K, int> copy(indexed);
  // Copy construction and assignment are both covered. The source is cleared before comparing, so
  // a copy whose index still led into the source's entries would be found out.
  map<K, int> assigned;
  assigned = indexed;
  indexed.clear();
  EXPECT_TRUE(indexed.empty());
  EXPECT_EQ(contents(copy), walked.contents());
  EXPECT_EQ(contents(assigned), walked.contents());
  K key = randomKey();
  // No step stores -1, so the change is visible whether the key is new or already present.
  copy[key] = -1;
  walked.insert(key, -1);
  EXPECT_EQ(contents(copy), walked.contents());
}

} // namespace

TEST(MapIndex, CaseInsensitiveKeysBehaveAsTheWalkedList) {
  for (unsigned seed = 1; seed <= 5; ++seed)
    compareWithWalkedMap<istring>(seed);
}

TEST(MapIndex, ByteKeysBehaveAsTheWalkedList) {
  for (unsigned seed = 1; seed <= 5; ++seed)
    compareWithWalkedMap<string>(seed);
}

TEST(MapIndex, KeysThatOrderAsEqualButDifferStayApart) {
  // Ordering stops at a NUL, equality does not: "a\0b" and "a\0c" order as
  // equal yet are different keys, as they are in the walked list.
  map<string, int> m;
  m.insert(map<string, int>::value_type(string("z"), 0));
  m.insert(map<string, int>::value_type(string("a\0b", 3), 1));
  m.insert(map<string, int>::value_type(string("a\0c", 3), 2));
  m.insert(map<string, int>::value_type(string("b"), 3));
  WalkedMap<string> walked;
  walked.insert(string("z"), 0);
  walked.insert(string("a\0b", 3), 1);
  walked.insert(string("a\0c", 3), 2);
  walked.insert(string("b"), 3);
  // Both list "a\0c", "a\0b", "b", "z": the second key orders as equal to the first and is
  // therefore placed before it.
  EXPECT_EQ(contents(m), walked.contents());
  EXPECT_EQ(m.find(string("a\0b", 3))->second, 1);
  EXPECT_EQ(m.find(string("a\0c", 3))->second, 2);
  EXPECT_EQ(m.erase(string("a\0b", 3)), 1);
  // The lookup must not settle for "a\0c", which still sits at the same place in the order.
  EXPECT_EQ(m.find(string("a\0b", 3)), m.end());
  EXPECT_EQ(m.find(string("b"))->second, 3);
}
