/*
 * Calls cross to the window's thread through a queue of pointers to requests that live on the
 * calling threads' stacks; each caller sleeps until its request is marked done. The window's
 * thread empties the queue from a queued Qt call or inside waitUntil. A QtWorker sets its own flag
 * when its work ends and then calls wake, so a waitUntil on that flag returns.
 */
#include "ui/qt/qt_worker.h"

#include <QCoreApplication>
#include <QMetaObject>

GuiRequests::GuiRequests() : windowThread_(std::this_thread::get_id()) {}

GuiRequests::~GuiRequests() = default;

void GuiRequests::run(std::function<void()> work) {
  if (onWindowThread()) {
    work();
    return;
  }
  Request request{std::move(work)};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(&request);
  }
  changed_.notify_all();
  // The window's thread may be in its event loop rather than waiting for a
  // worker: the loop takes the request then.
  QMetaObject::invokeMethod(
      &context_, [this] { runWaiting(); }, Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&request] { return request.done; });
}

void GuiRequests::runWaiting() {
  for (;;) {
    Request* request;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (waiting_.empty())
        return;
      request = waiting_.front();
      waiting_.pop_front();
    }
    // Run with the mutex free, so other threads can queue requests while this one takes its time.
    request->work();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request->done = true;
    }
    changed_.notify_all();
  }
}

bool GuiRequests::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    runWaiting();
    std::unique_lock<std::mutex> lock(mutex_);
    if (done())
      return true;
    if (!changed_.wait_until(lock, deadline, [&] { return done() || !waiting_.empty(); }))
      return done();
  }
}

// Passing through the mutex keeps a change from falling between a waiter's check of `done` and its
// sleep, where the notification would be lost.
void GuiRequests::wake() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

QtWorker::QtWorker(GuiRequests& requests, std::function<void()> work) : requests_(requests) {
  thread_ = std::thread([this, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Set after failure_, so a thread that sees done_ can read failure_ without a lock.
    done_ = true;
    requests_.wake();
  });
}

QtWorker::~QtWorker() { thread_.join(); }

bool QtWorker::finished() {
  if (done_ && failure_) {
    std::exception_ptr failure = failure_;
    // Cleared first, so the failure is thrown once and later calls just return true.
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
  return done_;
}

bool QtWorker::waitFor(uint32_t milliseconds) {
  requests_.waitUntil([this] { return done_.load(); }, std::chrono::milliseconds(milliseconds));
  return finished();
}

void QtWorker::wait() {
  while (!requests_.waitUntil([this] { return done_.load(); }, std::chrono::hours(1))) {
  }
  finished();
}
