/*
 * Runs one piece of work on its own thread and lets the owner wait for its end, with or without a
 * time limit, through a flag guarded by a mutex.
 */
#include "ui/win32/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Win32Host {

namespace {

class Worker : public WorkerThread {
public:
  explicit Worker(std::function<void()> work) {
    thread_ = std::thread([this, work = std::move(work)] {
      work();
      // Under the lock, the change cannot fall between a waiter's check and its sleep.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
      ended_.notify_all();
    });
  }
  // Blocks until the work returns, even after waitFor timed out: destroying a joinable std::thread
  // terminates the program.
  ~Worker() override {
    if (thread_.joinable())
      thread_.join();
  }
  bool waitFor(uint32_t milliseconds) override {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
  }
  void wait() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
  }

private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

} // namespace

std::unique_ptr<WorkerThread> startWorkerThread(std::function<void()> work) {
  return std::make_unique<Worker>(std::move(work));
}

} // namespace Win32Host
