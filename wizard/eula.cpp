#include "wizard/eula.h"

#include "common/base/read_file.h"
#include "platform/file_system.h"
#include "platform/program_directory.h"
#include "devices/busy_cursor.h"
#include "wizard/wizard97.h"

CEula::CEula() : CInteriorPropertyPage(Page::Licence) {}

std::string CEula::LicencePath(const char* language) { return Platform::programDirectory() + "\\eula." + language; }

bool CEula::OnInitDialog() {
  BusyCursor busy(Sheet().Host());
  Sheet().SetButtons(CWizard97::Back);
  Controls().setChecked(Control::Agree, false);
  Controls().setChecked(Control::Disagree, true);

  const std::string path = LicencePath(Sheet().Services().licenceLanguage());
  bool directory = false;
  if (Platform::fileAttributes(path.c_str(), directory) && !directory) {
    // The text goes in as the file's bytes, unconverted. A file that cannot
    // be read shows nothing, and Next still waits for Agree.
    Common::string text;
    Common::Filesystem::readFile(Common::string(path.c_str()), text);
    Controls().streamPlainText(Control::LicenceText, std::string(text.c_str(), text.length()));
  } else {
    Sheet().MessageText(Sheet().Format(Text::LicenceMissing, path.c_str()), MessageIcon::Error);
    Sheet().Host().postCloseRequest();
  }
  return true;
}

bool CEula::OnSetActive() {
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
