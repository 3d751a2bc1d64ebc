#include "platform/format_service.h"
#include "platform/win32/dll_routine.h"
#include "platform/win32/format_notice.h"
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

// The listener of the format in progress. FormatEx calls back with no
// context of ours, so this one static is where its notices find their
// listener, and one format at a time runs through it.
std::atomic<const FormatListener*> currentListener{nullptr};

BOOLEAN WINAPI passNotice(int command, DWORD, PVOID info) {
  const FormatListener* listener = currentListener.load();
  FormatEvent event;
  if (listener && formatEventOfNotice(command, info, event))
    (*listener)(event);
  return TRUE;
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

  void quickFormatFat32(const char* root, const char* label, const FormatListener& listener) override {
    const FormatListener* none = nullptr;
    if (!entry_) {
      listener(FormatEvent::done(false));
      return;
    }
    if (!currentListener.compare_exchange_strong(none, &listener)) {
      // Another format is running: its notices and these could not be told
      // apart.
      listener(FormatEvent::done(false));
      return;
    }
    std::wstring wideRoot = toWide(root);
    // A label too long for the service's buffer is cut (a FAT32 label holds
    // 11 characters anyway).
    std::wstring wideLabel = toWide(label);
    if (wideLabel.size() >= labelUnits)
      wideLabel.resize(labelUnits - 1);
    WCHAR fileSystem[] = L"FAT32";
    entry_(wideRoot.data(), mediaFlag, fileSystem, wideLabel.data(), TRUE, 0, passNotice);
    currentListener.store(nullptr);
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
