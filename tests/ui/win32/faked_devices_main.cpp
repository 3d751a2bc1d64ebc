// The Windows program's sheet with the devices faked: a directory as the USB
// key, the format service and the boot-loader installer recorded. The window
// tests drive it from outside like the real program to make a key from an
// image all the way to the complete page.
//
// The image's definition is replaced by one naming the product in English
// and Japanese, so that the pages show a name that is not ASCII. Every
// progress report is written, with the bar's position after it, to the file
// named by TARNWICK_PROGRESS_LOG; the run ends with the sheet's exit code.
//
// What a test may change, by environment:
//   TARNWICK_FAKED_README      a file of the image the definition names as
//                              its readme
//   TARNWICK_FAKED_FORMAT_FAILS  the format service reports a failure
//   TARNWICK_HOLD_COPY         a file the copy waits for (up to a minute)
//                              before it starts
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/wizard/wizard_bench.h"
#include "ui/win32/application.h"
#include "ui/win32/property_sheet.h"
#include "wizard/language_codes.h"

namespace {

std::string definition(const char* readme) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<cd_definition>\n"
                               "  <name><name_xlate lang=\"en\">Quillstart Test</name_xlate>"
                               "<name_xlate lang=\"ja\">\xE3\x82\xAF\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB9\xE3\x82\xBF"
                               "\xE3\x83\xBC\xE3\x83\x88 \xE8\xA9\xA6\xE9\xA8\x93</name_xlate></name>\n"
                               "  <version>3.0</version>\n"
                               "  <product_id>tarnwick-wizard-select</product_id>\n"
                               "  <min_key_size size_MB=\"1\" display_size=\"1 MB\"/>\n"
                               "  <volume_label>QUILLTEST</volume_label>\n"
                               "  <filesystem_commands/>\n";
  if (readme)
    for (const char* language : {"en", "ja"})
      xml += std::string("  <readme_file lang=\"") + language + "\">" + readme + "</readme_file>\n";
  return xml + "</cd_definition>\n";
}

// The environment's value as UTF-16, where the names are.
std::wstring environmentValue(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

class RecordingSheet : public Win32Host::CWizard97 {
public:
  RecordingSheet(const WizardServices& services, FILE* log, std::function<void()> beforeEnd,
                 std::function<bool()> copyStarts)
      : Win32Host::CWizard97(services, SystemLanguage()), log_(log), beforeEnd_(std::move(beforeEnd)),
        copyStarts_(std::move(copyStarts)) {}

  // The copy, the first work after the format, waits for the test's file.
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override {
    const std::filesystem::path hold = environmentValue(L"TARNWICK_HOLD_COPY");
    if (!hold.empty() && !held_ && copyStarts_()) {
      held_ = true;
      work = [hold, work = std::move(work)] {
        for (int i = 0; i < 6000 && !std::filesystem::exists(hold); ++i)
          Sleep(10);
        work();
      };
    }
    return Win32Host::CWizard97::startWorker(std::move(work));
  }
  void transferProgress(const TransferProgress& progress) override {
    Win32Host::CWizard97::transferProgress(progress);
    if (log_ && ProgressBar()) {
      const LRESULT position = SendMessageW(ProgressBar()->Bar(), PBM_GETPOS, 0, 0);
      std::fprintf(log_, "%llu %llu %ld\n", static_cast<unsigned long long>(progress.bytesDone),
                   static_cast<unsigned long long>(progress.bytesTotal), static_cast<long>(position));
      std::fflush(log_);
    }
  }

protected:
  // The process ends at once, past every destructor: the machine's key,
  // a drive letter of the prefix, is given back first.
  void endProcessNow(int exitCode) override {
    beforeEnd_();
    Win32Host::CWizard97::endProcessNow(exitCode);
  }

private:
  FILE* log_;
  std::function<void()> beforeEnd_;
  std::function<bool()> copyStarts_;
  bool held_ = false;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Win32Host::CvelmorApp app;
  if (!app.InitInstance())
    return 2;
  auto owned = std::make_unique<WizardBench::Machine>();
  WizardBench::Machine& machine = *owned;
  const char* readme = std::getenv("TARNWICK_FAKED_README");
  machine.overrideDefinition("tarnwick-wizard-select", definition(readme));
  if (std::getenv("TARNWICK_FAKED_FORMAT_FAILS"))
    machine.system.format.events = {Platform::FormatEvent::done(false)};
  // Texts, licence and product name in the system's language, as the real
  // program has them.
  WizardBench::Machine::licenceLanguage = [] { return LanguageCodes::ofSystem().licence; };
  WizardServices services = machine.services();
  services.definitionLanguage = [] { return LanguageCodes::ofSystem().definition; };
  const char* logPath = std::getenv("TARNWICK_PROGRESS_LOG");
  FILE* log = logPath ? std::fopen(logPath, "w") : nullptr;
  int exitCode = 3;
  {
    RecordingSheet sheet(services, log, [&] { owned.reset(); }, [&] { return !machine.system.format.calls.empty(); });
    if (sheet.Create())
      exitCode = sheet.Run();
  }
  if (log)
    std::fclose(log);
  return exitCode;
}
