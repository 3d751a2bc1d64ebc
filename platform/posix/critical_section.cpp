/*
 * Provides a lock as a heap-allocated pthread mutex, created and destroyed by its owner, who must
 * ensure that no thread holds it or waits for it at destruction.
 */
#include "platform/critical_section.h"

#include <pthread.h>

namespace Platform {

struct CriticalSection {
  pthread_mutex_t mutex;
};

CriticalSection* createCriticalSection() {
  auto* section = new CriticalSection;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Recursive, so a thread already inside may enter again without deadlock; it must leave as often
  // as it entered.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return section;
}

void destroyCriticalSection(CriticalSection* section) {
  pthread_mutex_destroy(&section->mutex);
  delete section;
}

void enterCriticalSection(CriticalSection* section) { pthread_mutex_lock(&section->mutex); }

void leaveCriticalSection(CriticalSection* section) { pthread_mutex_unlock(&section->mutex); }

} // namespace Platform
