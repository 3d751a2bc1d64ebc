/*
 * Tests that the mutex can be locked repeatedly by its holder and opens to others only after as
 * many unlocks, and that the scoped lock releases it when an exception passes. A second thread
 * does the checking, since the holder itself could lock again at any depth.
 */
#include "common/base/recursive_process_mutex.h"
#include "common/base/scoped_mutex_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

TEST(RecursiveProcessMutex, DepthCountsNesting) {
  RecursiveProcessMutex mutex;
  EXPECT_EQ(mutex.depth(), 0u);
  mutex.lock();
  mutex.lock();
  EXPECT_EQ(mutex.depth(), 2u);
  mutex.unlock();
  EXPECT_EQ(mutex.depth(), 1u);
  mutex.unlock();
  EXPECT_EQ(mutex.depth(), 0u);
  bool otherGotIn = false;
  // If a level were still held, this thread would block and join() would hang. The join also makes
  // the plain bool safe to read.
  std::thread other([&] {
    mutex.lock();
    otherGotIn = true;
    mutex.unlock();
  });
  other.join();
  EXPECT_TRUE(otherGotIn);
}

TEST(RecursiveProcessMutex, SecondThreadWaitsUntilHolderUnlockedTwice) {
  RecursiveProcessMutex mutex;
  std::atomic<int> holderUnlocks{0};
  std::atomic<int> unlocksSeenByWaiter{-1};

  mutex.lock();
  mutex.lock();
  std::thread waiter([&] {
    mutex.lock();
    unlocksSeenByWaiter = holderUnlocks.load();
    mutex.unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(unlocksSeenByWaiter, -1);
  // Set before the unlock, so a waiter let in too early would record 1; -1 means it has not
  // entered yet.
  holderUnlocks = 1;
  mutex.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(unlocksSeenByWaiter, -1) << "the waiter got in while the holder still had depth 1";
  holderUnlocks = 2;
  mutex.unlock();
  waiter.join();
  EXPECT_EQ(unlocksSeenByWaiter, 2);
}

TEST(ScopedMutexLock, ReleasesDuringUnwinding) {
  RecursiveProcessMutex mutex;
  try {
    ScopedMutexLock<RecursiveProcessMutex> outer(mutex);
    ScopedMutexLock<RecursiveProcessMutex> inner(mutex);
    EXPECT_EQ(mutex.depth(), 2u);
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  // Both destructors ran before the handler was entered, so the two levels are gone.
  EXPECT_EQ(mutex.depth(), 0u);
  std::thread other([&] {
    ScopedMutexLock<RecursiveProcessMutex> lock(mutex);
    EXPECT_EQ(mutex.depth(), 1u);
  });
  other.join();
  EXPECT_EQ(mutex.depth(), 0u);
}
