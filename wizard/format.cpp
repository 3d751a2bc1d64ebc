#include "wizard/format.h"

#include "wizard/wizard97.h"

CFormat::CFormat() : CInteriorPropertyPage(Page::FormatCopy), copyInProgress(false) {}

bool CFormat::OnInitDialog() {
  Controls().makeBold(Control::Warning);
  return true;
}

// Set anew each time: the source or the task may have changed since.
bool CFormat::OnSetActive() {
  CWizard97& sheet = Sheet();
  sheet.SetButtons(CWizard97::Back | CWizard97::Next);
  Controls().setVisible(Control::Warning, sheet.taskMode == CreateKey);
  Controls().setText(Control::ProductLine, sheet.Format(Text::WillBeCreated, sheet.source.name.c_str()));
  Controls().setText(Control::Status, "");
  return true;
}
