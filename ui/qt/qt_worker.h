#pragma once
// Worker threads of the wizard on Qt, and the way they reach the window:
// widgets live on the window's thread only, so a worker that shows a message
// box hands the box to that thread and waits for the answer. The window's
// thread takes such requests from its event loop, and also while it waits
// for a worker, which it does without handling anything else.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "wizard/wizard_host.h"

class GuiRequests {
public:
  GuiRequests();
  ~GuiRequests();

  // Runs `request` on the window's thread, at once when called there, and
  // returns when it has run.
  void run(std::function<void()> request);
  // On the window's thread: runs the requests waiting now.
  void runWaiting();
  // On the window's thread: waits for `done` to hold for at most `limit`,
  // running requests meanwhile; whether it holds.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Something `waitUntil` waits for may have changed.
  void wake();
  bool onWindowThread() const { return std::this_thread::get_id() == windowThread_; }

private:
  struct Request {
    std::function<void()> work;
    bool done = false;
  };

  std::thread::id windowThread_;
  QObject context_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request*> waiting_;
};

// One piece of work on a thread of its own. How the work ended, should it
// have ended by an exception (a test's end of the process), is passed on to
// the thread that waits for it.
class QtWorker : public WorkerThread {
public:
  QtWorker(GuiRequests& requests, std::function<void()> work);
  ~QtWorker() override;

  bool waitFor(uint32_t milliseconds) override;
  void wait() override;

private:
  bool finished();

  GuiRequests& requests_;
  std::atomic<bool> done_{false};
  std::exception_ptr failure_;
  std::thread thread_;
};
