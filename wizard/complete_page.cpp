#include "wizard/complete_page.h"

#include "devices/busy_cursor.h"
#include "wizard/wizard97.h"

namespace {

// The readme opens through the host's viewer; a failure is the host's to show.
class HostReadmeViewer : public ReadmeViewer {
public:
  explicit HostReadmeViewer(WizardHost& host) : host_(host) {}
  bool start(const std::string& path, int& systemError) override { return host_.startReadmeViewer(path, systemError); }
  void showSystemMessage(int systemError) override { host_.showSystemMessage(systemError); }

private:
  WizardHost& host_;
};

} // namespace

CCompletePage::CCompletePage() : CExteriorPropertyPage(Page::Complete) {}

// The page is reached only from the creation sequence, with the key made.
// (The sheet is not first asked to show the format/copy page again: that
// extra activation changes nothing a host shows.)
bool CCompletePage::OnSetActive() {
  CWizard97& sheet = Sheet();
  BusyCursor busy(sheet.Host());
  sheet.SetButtons(CWizard97::Finish);
  if (sheet.taskChosen) {
    Controls().setText(Control::Result, sheet.Format(Text::CreatedSuccessfully, sheet.source.name.c_str()));
    const bool hasReadme = sheet.source.HasReadme();
    Controls().setChecked(Control::ViewReadme, hasReadme);
    if (!hasReadme)
      Controls().setVisible(Control::ViewReadme, false);
  }
  // No log is ever written.
  Controls().setVisible(Control::ViewLog, false);
  Controls().repaint();
  return true;
}

int32_t CCompletePage::OnWizardBack() { return Target::Stay; }

bool CCompletePage::OnWizardFinish() {
  BusyCursor busy(Sheet().Host());
  if (Controls().checked(Control::ViewReadme)) {
    HostReadmeViewer viewer(Sheet().Host());
    Sheet().source.ViewReadme(viewer);
  }
  return true;
}
