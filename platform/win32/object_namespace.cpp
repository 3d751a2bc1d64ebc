#include "platform/object_namespace.h"
#include "platform/win32/dll_routine.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/utf16.h"

#include <windows.h>
#include <winternl.h>

namespace Platform {

namespace {

// NTDLL's link routines are not in the import libraries; they are looked up
// by name once per process.
using NtOpenSymbolicLinkObjectFunction = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
using NtQuerySymbolicLinkObjectFunction = NTSTATUS(NTAPI*)(HANDLE, PUNICODE_STRING, PULONG);

struct NtdllRoutines {
  bool mapped = false;
  NtQuerySymbolicLinkObjectFunction queryLink = nullptr;
  NtOpenSymbolicLinkObjectFunction openLink = nullptr;
};

// Written once, on the thread that first looks up a link, and only read after.
NtdllRoutines routines;

constexpr ACCESS_MASK linkQueryAccess = 0x20001; // SYMBOLIC_LINK_QUERY | READ_CONTROL
constexpr ULONG kernelCaseInsensitive = 0x240;   // OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE
constexpr USHORT nameBufferUnits = 256;

class NtObjectNamespace : public ObjectNamespace {
public:
  void rescan() override {}

  uint32_t driveLetters() override { return GetLogicalDrives(); }

  bool mapRoutines() override {
    if (routines.mapped)
      return true;
    HMODULE ntdll = GetModuleHandleW(L"NTDLL.DLL");
    NtdllRoutines found;
    found.queryLink = dllRoutine<NtQuerySymbolicLinkObjectFunction>(ntdll, "NtQuerySymbolicLinkObject");
    found.openLink = dllRoutine<NtOpenSymbolicLinkObjectFunction>(ntdll, "NtOpenSymbolicLinkObject");
    if (!found.queryLink || !found.openLink)
      return false;
    found.mapped = true;
    routines = found;
    return true;
  }

  bool linkTarget(const std::string& name, std::string& target) override {
    if (!mapRoutines())
      return false;
    // The names asked about are short device names and link targets of at
    // most 255 UTF-16 units; a longer one is no link we could follow.
    const std::wstring wide = toWide(name);
    if (wide.size() >= nameBufferUnits)
      return false;
    WCHAR units[nameBufferUnits];
    wide.copy(units, wide.size());
    UNICODE_STRING unicode;
    unicode.Buffer = units;
    unicode.Length = static_cast<USHORT>(wide.size() * sizeof(WCHAR));
    unicode.MaximumLength = (nameBufferUnits - 1) * sizeof(WCHAR);

    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, kernelCaseInsensitive, nullptr, nullptr);
    HANDLE opened = nullptr;
    if (routines.openLink(&opened, linkQueryAccess, &attributes) < 0)
      return false;
    // One handle per question would otherwise stay open for the program's
    // life; every scan asks about each letter and each USB disk.
    ScopedHandle link(opened);
    if (routines.queryLink(link.get(), &unicode, nullptr) < 0)
      return false;

    target = toUtf8(std::wstring(units, unicode.Length / sizeof(WCHAR)));
    return true;
  }
};

} // namespace

ObjectNamespace& systemObjectNamespace() {
  static NtObjectNamespace space;
  return space;
}

} // namespace Platform
