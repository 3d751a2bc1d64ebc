// A value held never destroyed: made from the arguments given, reached the
// same each time, and its destructor never run, also when its holder's
// scope ends.
#include "platform/never_destroyed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Marked {
  Marked(int& destroyed, std::string text) : destroyed(destroyed), text(std::move(text)) {}
  ~Marked() { ++destroyed; }
  int& destroyed;
  std::string text;
};

TEST(NeverDestroyed, HoldsTheValueMadeAndNeverDestroysIt) {
  int destroyed = 0;
  {
    Platform::NeverDestroyed<Marked> held(destroyed, "kept");
    EXPECT_EQ(held.get().text, "kept");
    held.get().text += " too"; // short enough to stay inside the string, nothing on the heap
    EXPECT_EQ(&held.get(), &static_cast<const Platform::NeverDestroyed<Marked>&>(held).get());
    EXPECT_EQ(held.get().text, "kept too");
  }
  EXPECT_EQ(destroyed, 0);
  static_assert(std::is_trivially_destructible_v<Platform::NeverDestroyed<Marked>>);
}

} // namespace
