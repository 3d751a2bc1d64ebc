/*
 * Shows the licence text and offers Next only while Agree is chosen. The first showing starts at
 * Disagree, picks the file by the sheet's licence language, converts its bytes to UTF-8 and fills
 * the text control. From then on the two radio buttons hold the only record of the choice, and the
 * Back and Next buttons are derived from them.
 */
#include "wizard/eula.h"

#include "common/base/read_file.h"
#include "common/base/shift_jis_text.h"
#include "common/base/windows_western_text.h"
#include "devices/busy_cursor.h"
#include "platform/file_system.h"
#include "platform/program_directory.h"
#include "wizard/wizard97.h"

CEula::CEula() : CInteriorPropertyPage(Page::Licence) {}

std::string CEula::LicencePath(const char* language) { return Platform::programDirectory() + "\\eula." + language; }

std::string CEula::LicenceText(const std::string& bytes, const char* language) {
  // Wrapping the code in a std::string compares characters; comparing two char pointers would
  // compare addresses.
  return std::string(language) == "ja" ? ShiftJis::toUtf8(bytes) : WindowsWestern::toUtf8(bytes);
}

bool CEula::OnInitDialog() {
  BusyCursor busy(Sheet().Host());
  Sheet().SetButtons(CWizard97::Back);
  Controls().setChecked(Control::Agree, false);
  Controls().setChecked(Control::Disagree, true);

  const char* language = Sheet().Services().licenceLanguage();
  const std::string path = LicencePath(language);
  bool directory = false;
  if (Platform::fileAttributes(path.c_str(), directory) && !directory) {
    // A file that cannot be read shows nothing, and Next still waits for
    // Agree.
    Common::string bytes;
    Common::Filesystem::readFile(Common::string(path.c_str()), bytes);
    // The length is passed along so that a NUL byte in the file does not cut the text short.
    Controls().showPlainText(Control::LicenceText, LicenceText(std::string(bytes.c_str(), bytes.length()), language));
  } else {
    Sheet().MessageText(Sheet().Format(Text::LicenceMissing, path.c_str()), MessageIcon::Error);
    // The close is only requested here, so initialisation still runs to its end and returns true.
    Sheet().Host().postCloseRequest();
  }
  return true;
}

bool CEula::OnSetActive() {
  // Coming back to the page keeps the earlier choice, so Next is offered again if Agree was left
  // checked.
  const bool disagreed = Controls().checked(Control::Disagree);
  Sheet().SetButtons(disagreed ? CWizard97::Back : CWizard97::Back | CWizard97::Next);
  return true;
}

void CEula::OnClicked(int32_t control) {
  if (control == Control::Agree)
    Sheet().SetButtons(CWizard97::Back | CWizard97::Next);
  else if (control == Control::Disagree)
    Sheet().SetButtons(CWizard97::Back);
}

int32_t CEula::OnWizardNext() {
  {
    BusyCursor busy(Sheet().Host());
    Sheet().Push(Page::Licence);
  }
  return Page::Task;
}
