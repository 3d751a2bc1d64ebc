/*
 * Keeps two check controls exclusive by hand and, on Next, turns the checked one into the sheet's
 * task settings.
 */
#include "wizard/task.h"

#include "devices/busy_cursor.h"
#include "wizard/wizard97.h"

CTask::CTask() : CInteriorPropertyPage(Page::Task) {}

bool CTask::OnInitDialog() {
  Controls().setChecked(Control::CreateKeyTask, true);
  Controls().setChecked(Control::AddImageTask, false);
  return true;
}

void CTask::OnClicked(int32_t control) {
  if (control == Control::CreateKeyTask)
    Controls().setChecked(Control::AddImageTask, false);
  else if (control == Control::AddImageTask)
    Controls().setChecked(Control::CreateKeyTask, false);
}

int32_t CTask::OnWizardNext() {
  CWizard97& sheet = Sheet();
  bool chosen = false;
  {
    BusyCursor busy(sheet.Host());
    if (Controls().checked(Control::CreateKeyTask)) {
      sheet.taskChosen = 1;
      sheet.taskMode = CreateKey;
      chosen = true;
    }
    // Tested second, so AddImage would win if both were checked.
    if (Controls().checked(Control::AddImageTask)) {
      sheet.taskChosen = 1;
      sheet.taskMode = AddImage;
      chosen = true;
    }
  }
  // With neither checked the sheet's task and history stay as they were.
  if (!chosen)
    return Target::Stay;
  // Recorded only once a task is chosen, so that Pop can lead back here.
  sheet.Push(Page::Task);
  return Page::InsertMedia;
}
