/*
 * Tests the list, map and shared pointer containers for ordering, overwriting, copying and
 * lifetime. Two counters carry the proofs that values alone cannot give: the replaced global
 * operator new counts allocations across the whole test program, and Tracked counts its living
 * objects. Tests compare map contents through keys(), which lists the keys in iteration order.
 */
#include "common/base/list.h"
#include "common/base/map.h"
#include "common/base/shared_ptr.h"
#include "common/base/string.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Counts global allocations so a test can prove that nothing was allocated.
// GCC cannot see that these replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
// malloc(0) may return null, which would look like exhaustion, so a zero size asks for one byte.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced as well, so that whichever one the compiler calls frees with the
// partner of malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using Common::istring;
using Common::map;
using Common::pair;
using Common::string;

namespace {

template <class K> std::vector<std::string> keys(const map<K, string>& m) {
  std::vector<std::string> out;
  for (const auto& entry : m)
    out.emplace_back(entry.first.c_str());
  return out;
}

} // namespace

TEST(List, NeverUsedAllocatesNothing) {
  // Only the difference counts, since the test framework has allocated before this point. The
  // inner scope puts the destructors inside the measurement too.
  long before = allocations;
  {
    Common::list<string> unused;
    map<string, string> unusedMap;
  }
  EXPECT_EQ(allocations - before, 0);

  Common::list<int> list;
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(List, PushPopInsertRemove) {
  Common::list<int> list;
  list.push_back(2);
  list.push_front(1);
  list.push_back(3);
  list.push_back(2);
  // Removes every equal element: 1, 2, 3, 2 becomes 1, 3.
  list.remove(2);
  std::vector<int> seen(list.begin(), list.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));

  Common::list<int> other;
  other.push_back(9);
  // Emptying the copy must leave the source at two elements, which shows that the nodes are not
  // shared.
  other = list;
  other.pop_front();
  other.pop_back();
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(list.size(), 2u);
  other = other; // self-assignment keeps the contents
  EXPECT_TRUE(other.empty());
}

TEST(Map, IteratesInKeyOrderAndOverwrites) {
  map<string, string> m;
  EXPECT_TRUE(m.insert(pair<string, string>("b", "1")).second);
  EXPECT_TRUE(m.insert(pair<string, string>("a", "1")).second);
  EXPECT_TRUE(m.insert(pair<string, string>("c", "1")).second);
  EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "b", "c"}));

  // Inserting an existing key replaces its value yet reports false, unlike std::map, which would
  // keep "1".
  auto again = m.insert(pair<string, string>("a", "2"));
  EXPECT_FALSE(again.second);
  EXPECT_STREQ(again.first->first.c_str(), "a");
  EXPECT_STREQ(again.first->second.c_str(), "2");
  EXPECT_EQ(m.size(), 3u);
  EXPECT_STREQ(m.find("a")->second.c_str(), "2");
}

TEST(Map, OrdersStringKeysByUnsignedBytes) {
  map<string, string> m;
  for (const char* key : {"a", "B", "\x80", "_"})
    m[key] = "v";
  // The byte values are 66, 95, 97 and 128. Compared as signed char, 0x80 would be -128 and come
  // first.
  EXPECT_EQ(keys(m), (std::vector<std::string>{"B", "_", "a", "\x80"}));
}

TEST(Map, IStringKeysFoldCase) {
  map<istring, string> m;
  m.insert(pair<istring, string>(istring(string("usb")), "dir"));
  m.insert(pair<istring, string>(istring(string("_x")), "under"));
  m.insert(pair<istring, string>(istring(string("Boot")), "dir"));
  auto found = m.find(istring(string("USB")));
  ASSERT_NE(found, m.end());
  EXPECT_STREQ(found->second.c_str(), "dir");
  EXPECT_FALSE(m.insert(pair<istring, string>(istring(string("USB")), "again")).second);
  // Folding is to lower case: '_' is 95 and 'b' is 98, so "_x" precedes "Boot"; folding to upper
  // case would make 'B' 66 and reverse them. The key keeps its first spelling, "usb", after the
  // insert of "USB".
  EXPECT_EQ(keys(m), (std::vector<std::string>{"_x", "Boot", "usb"}));
}

TEST(Map, SubscriptAddsAndEraseOfMissingKeyChangesNothing) {
  map<string, string> m;
  m["x"] = "1";
  // Reading through the subscript adds the key with an empty value, so the size becomes 2.
  EXPECT_TRUE(m["missing"].empty());
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.erase("nothing"), 0);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.erase("x"), 1);
  EXPECT_EQ(keys(m), (std::vector<std::string>{"missing"}));

  map<string, void*> pointers;
  // A value added by the subscript is zero-initialised, so a new pointer is null and not garbage.
  EXPECT_EQ(pointers["p"], nullptr);
}

TEST(Map, AssignmentCopiesDeeply) {
  map<string, string> a;
  a["k"] = "v";
  map<string, string> b;
  b = a;
  b["k"] = "changed";
  EXPECT_STREQ(a["k"].c_str(), "v");
}

namespace {

// Counts itself in and out through the caller's counter, which must outlive every instance.
// Children are released after the destructor body, so dropping a root can take the whole tree
// down.
struct Tracked {
  explicit Tracked(int& alive) : alive_(alive) { ++alive_; }
  ~Tracked() { --alive_; }
  Common::list<Common::SharedPtr<Tracked>> children;
  int& alive_;
};

} // namespace

TEST(SharedPtr, LastReleaseDestroysTreeNotHeldElsewhere) {
  int alive = 0;
  Common::SharedPtr<Tracked> kept;
  {
    Common::SharedPtr<Tracked> root(new Tracked(alive));
    Common::SharedPtr<Tracked> child(new Tracked(alive));
    child->children.push_back(Common::SharedPtr<Tracked>(new Tracked(alive)));
    root->children.push_back(child);
    kept = child->children.front();
    root->children.push_back(Common::SharedPtr<Tracked>(new Tracked(alive)));
    // The four are root, child, the grandchild and root's second child.
    EXPECT_EQ(alive, 4);
    Common::SharedPtr<Tracked> copy = root;
    EXPECT_EQ(root.useCount(), 2);
  }
  EXPECT_EQ(alive, 1); // only the grandchild held by `kept`
  kept = Common::SharedPtr<Tracked>();
  EXPECT_EQ(alive, 0);
}

TEST(SharedPtr, RemoveByIdentity) {
  int alive = 0;
  Common::list<Common::SharedPtr<Tracked>> list;
  Common::SharedPtr<Tracked> a(new Tracked(alive)), b(new Tracked(alive));
  list.push_back(a);
  list.push_back(b);
  list.push_back(a);
  // Matching is by the object pointed to, so both entries for a go and b stays, though the two
  // objects have equal contents.
  list.remove(a);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), b);
}
