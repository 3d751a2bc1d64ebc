/*
 * Runs a function on its own thread and hands its end, normal or by exception, to whichever thread
 * waits. The mutex guards the done flag and the stored failure between the two.
 */
#include "wizard/thread_worker.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

class ThreadWorker : public WorkerThread {
public:
  explicit ThreadWorker(std::function<void()> work) {
    // Started in the body because the members declared after thread_ must exist before the thread
    // touches them.
    thread_ = std::thread([this, work = std::move(work)] {
      std::exception_ptr failure;
      try {
        work();
      } catch (...) {
        // An exception leaving the thread's function would terminate the process.
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = failure;
      done_ = true;
      changed_.notify_all();
    });
  }
  ~ThreadWorker() override { thread_.join(); }

  bool waitFor(uint32_t milliseconds) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also catches work that ended before the wait began.
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
    return finished(lock);
  }
  void wait() override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    finished(lock);
  }

private:
  bool finished(std::unique_lock<std::mutex>& lock) {
    if (done_ && failure_) {
      std::exception_ptr failure = failure_;
      // Cleared so the failure is thrown once; later waits just report the end.
      failure_ = nullptr;
      lock.unlock();
      std::rethrow_exception(failure);
    }
    return done_;
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::exception_ptr failure_;
};

} // namespace

std::unique_ptr<WorkerThread> startThreadWorker(std::function<void()> work) {
  return std::make_unique<ThreadWorker>(std::move(work));
}
