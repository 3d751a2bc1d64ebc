#pragma once
// Routines looked up by name in a system library at run time: those that
// have no import library, and those older systems lack.

#include <windows.h>

namespace Platform {

// The module's routine of that name as a `Function`; null when the module
// is null or has no such routine.
template <class Function> Function dllRoutine(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace Platform
