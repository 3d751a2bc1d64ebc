#pragma once
// A process-local lock that blocks until it is free or already held by the
// caller. Each system supplies its own implementation.

namespace Platform {

struct CriticalSection;

CriticalSection* createCriticalSection();
void destroyCriticalSection(CriticalSection* section);
void enterCriticalSection(CriticalSection* section);
void leaveCriticalSection(CriticalSection* section);

} // namespace Platform
