#include "platform/format_service.h"
#include "platform/win32/dll_routine.h"
#include "platform/win32/utf16.h"

#include <atomic>
#include <windows.h>

namespace Platform {

namespace {

// fmifs.dll's entry point, which has no import library and no header.
using FormatCallbackOfService = BOOLEAN(WINAPI*)(int command, DWORD action, PVOID info);
using FormatExFunction = VOID(WINAPI*)(PWCHAR root, DWORD mediaFlag, PWCHAR fileSystem, PWCHAR label, BOOL quickFormat,
                                       DWORD clusterSize, FormatCallbackOfService callback);

// The media flag every key is formatted with; what it selects is the service's business.
constexpr DWORD mediaFlag = 0x250;
constexpr size_t labelUnits = 104;

// The caller's callback for the format in progress. The service calls back
// with its own types; this passes each notice on unchanged.
std::atomic<FormatCallbackFunction> currentCallback{nullptr};

BOOLEAN WINAPI passNotice(int command, DWORD action, PVOID info) {
  FormatCallbackFunction callback = currentCallback.load();
  return callback ? (callback(command, action, info) ? TRUE : FALSE) : TRUE;
}

class FmifsFormatService : public FormatService {
public:
  bool prepare() override {
    HMODULE module = LoadLibraryW(L"fmifs.dll");
    if (!module)
      return false;
    auto entry = dllRoutine<FormatExFunction>(module, "FormatEx");
    if (!entry) {
      FreeLibrary(module);
      return false;
    }
    entry_ = entry;
    return true;
  }

  // The loader counts loads, so each prepare that succeeded unloads once.
  void release() override {
    if (HMODULE module = GetModuleHandleW(L"fmifs.dll"))
      FreeLibrary(module);
  }

  void formatFat32(const char* root, const char* label, FormatCallbackFunction callback) override {
    if (!entry_)
      return;
    std::wstring wideRoot = toWide(root);
    // A label too long for the service's buffer is cut (a FAT32 label holds
    // 11 characters anyway).
    std::wstring wideLabel = toWide(label);
    if (wideLabel.size() >= labelUnits)
      wideLabel.resize(labelUnits - 1);
    WCHAR fileSystem[] = L"FAT32";
    currentCallback.store(callback);
    entry_(wideRoot.data(), mediaFlag, fileSystem, wideLabel.data(), TRUE, 0, passNotice);
    currentCallback.store(nullptr);
  }

private:
  FormatExFunction entry_ = nullptr;
};

} // namespace

FormatService& systemFormatService() {
  static FmifsFormatService service;
  return service;
}

} // namespace Platform
