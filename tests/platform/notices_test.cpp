// The door's notices reach the host's listener once per process, also those
// given before the host listened. Notices are per process, so one test
// holds every step.

#include "platform/notices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void record(Platform::Notice notice, void* context) {
  static_cast<std::vector<Platform::Notice>*>(context)->push_back(notice);
}

TEST(Notices, EachReachesTheListenerOncePerProcessEvenWhenGivenBeforeIt) {
  std::vector<Platform::Notice> heard;
  Platform::giveNotice(Platform::Notice::FatMountedWithFuse);
  EXPECT_TRUE(heard.empty());
  Platform::setNoticeListener(record, &heard);
  EXPECT_EQ(heard, std::vector<Platform::Notice>{Platform::Notice::FatMountedWithFuse});
  Platform::giveNotice(Platform::Notice::FatMountedWithFuse);
  EXPECT_EQ(heard.size(), 1u);

  // A listener set later hears nothing already said.
  std::vector<Platform::Notice> later;
  Platform::setNoticeListener(record, &later);
  Platform::giveNotice(Platform::Notice::FatMountedWithFuse);
  EXPECT_TRUE(later.empty());
  Platform::setNoticeListener(nullptr, nullptr);
}

} // namespace
