/*
 * Records each notice as a bit, under one lock shared by the whole process: the first giving marks
 * it as given, and it then goes either straight to the listener or into a waiting set that the
 * next listener receives. Both paths copy what they need under the lock and call the listener
 * after letting it go, so a listener may itself give a notice or set another listener without
 * deadlock.
 */
#include "platform/notices.h"

#include "platform/never_destroyed.h"

#include <mutex>

namespace Platform {

namespace {

struct Notices {
  std::mutex lock;
  NoticeListener listener = nullptr;
  void* context = nullptr;
  unsigned given = 0;   // every notice given so far
  unsigned waiting = 0; // those given while no listener was set
};

// A worker still running while the process ends must find it there.
Notices& notices() {
  static NeverDestroyed<Notices> state;
  return state.get();
}

unsigned bitOf(Notice notice) { return 1u << static_cast<unsigned>(notice); }

void deliver(NoticeListener listener, void* context, unsigned which) {
  for (unsigned bit = 0; which >> bit; ++bit)
    if (which & (1u << bit))
      listener(static_cast<Notice>(bit), context);
}

} // namespace

void setNoticeListener(NoticeListener listener, void* context) {
  Notices& state = notices();
  unsigned waiting = 0;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    state.listener = listener;
    state.context = context;
    // Swapping with the zero local empties the waiting set, so a held notice is not delivered
    // twice; a null listener leaves it for the next one.
    if (listener)
      std::swap(waiting, state.waiting);
  }
  if (waiting)
    deliver(listener, context, waiting);
}

void giveNotice(Notice notice) {
  Notices& state = notices();
  NoticeListener listener = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.given & bitOf(notice))
      return;
    state.given |= bitOf(notice);
    listener = state.listener;
    context = state.context;
    if (!listener)
      state.waiting |= bitOf(notice);
  }
  if (listener)
    deliver(listener, context, bitOf(notice));
}

} // namespace Platform
