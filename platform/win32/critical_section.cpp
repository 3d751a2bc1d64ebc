/*
 * Wraps a Win32 critical section in a heap object that the caller creates, enters, leaves and
 * finally destroys.
 */
#include "platform/critical_section.h"

#include <windows.h>

namespace Platform {

struct CriticalSection {
  CRITICAL_SECTION section;
};

CriticalSection* createCriticalSection() {
  auto* section = new CriticalSection;
  InitializeCriticalSection(&section->section);
  return section;
}

// No thread may still hold the section or wait for it, and the pointer must not be null.
void destroyCriticalSection(CriticalSection* section) {
  DeleteCriticalSection(&section->section);
  delete section;
}

// The owning thread can enter again without blocking, but each entry needs its own leave.
void enterCriticalSection(CriticalSection* section) { EnterCriticalSection(&section->section); }

void leaveCriticalSection(CriticalSection* section) { LeaveCriticalSection(&section->section); }

} // namespace Platform
