#include "platform/object_namespace.h"
#include "platform/win32/dll_routine.h"

#include <cstring>
#include <windows.h>
#include <winternl.h>

namespace Platform {

namespace {

// NTDLL's link routines are not in the import libraries; they are looked up
// by name once per process.
using RtlInitAnsiStringFunction = VOID(NTAPI*)(PANSI_STRING, PCSZ);
using RtlAnsiStringToUnicodeStringFunction = NTSTATUS(NTAPI*)(PUNICODE_STRING, PANSI_STRING, BOOLEAN);
using NtOpenSymbolicLinkObjectFunction = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
using NtQuerySymbolicLinkObjectFunction = NTSTATUS(NTAPI*)(HANDLE, PUNICODE_STRING, PULONG);

struct NtdllRoutines {
  bool mapped = false;
  RtlInitAnsiStringFunction initAnsiString = nullptr;
  RtlAnsiStringToUnicodeStringFunction ansiToUnicode = nullptr;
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
    HMODULE ntdll = GetModuleHandleA("NTDLL.DLL");
    NtdllRoutines found;
    found.initAnsiString = dllRoutine<RtlInitAnsiStringFunction>(ntdll, "RtlInitAnsiString");
    found.ansiToUnicode = dllRoutine<RtlAnsiStringToUnicodeStringFunction>(ntdll, "RtlAnsiStringToUnicodeString");
    found.queryLink = dllRoutine<NtQuerySymbolicLinkObjectFunction>(ntdll, "NtQuerySymbolicLinkObject");
    found.openLink = dllRoutine<NtOpenSymbolicLinkObjectFunction>(ntdll, "NtOpenSymbolicLinkObject");
    if (!found.initAnsiString || !found.ansiToUnicode || !found.queryLink || !found.openLink)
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
    char ansiName[272];
    if (name.size() >= sizeof ansiName)
      return false;
    std::memcpy(ansiName, name.c_str(), name.size() + 1);
    ANSI_STRING ansi;
    routines.initAnsiString(&ansi, ansiName);

    WCHAR units[nameBufferUnits];
    UNICODE_STRING unicode;
    unicode.Buffer = units;
    unicode.Length = 0;
    unicode.MaximumLength = (nameBufferUnits - 1) * sizeof(WCHAR);
    if (routines.ansiToUnicode(&unicode, &ansi, FALSE) < 0)
      return false;

    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, kernelCaseInsensitive, nullptr, nullptr);
    HANDLE link = nullptr;
    if (routines.openLink(&link, linkQueryAccess, &attributes) < 0)
      return false;
    NTSTATUS status = routines.queryLink(link, &unicode, nullptr);
    // One handle per question would otherwise stay open for the program's
    // life; every scan asks about each letter and each USB disk.
    CloseHandle(link);
    if (status < 0)
      return false;

    units[unicode.Length / sizeof(WCHAR)] = L'\0';
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, units, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
      return false;
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, units, -1, converted.data(), bytes, nullptr, nullptr);
    converted.resize(static_cast<size_t>(bytes) - 1);
    target = converted;
    return true;
  }
};

} // namespace

ObjectNamespace& systemObjectNamespace() {
  static NtObjectNamespace space;
  return space;
}

} // namespace Platform
