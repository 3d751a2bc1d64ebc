/*
 * Fills a map of controls from a dialog template and changes them as clicks and page code would.
 */
#include "ui/cli/page_memory.h"

PageMemory::PageMemory(const DialogTemplate& dialog) {
  for (const DialogControl& control : dialog.controls) {
    if (control.id < 0)
      continue;
    Control& made = controls_[control.id];
    made.kind = control.kind;
    made.text = control.text;
    made.enabled = !control.disabled;
  }
}

void PageMemory::setText(int32_t control, const std::string& text) {
  // Stored before the listener is called, so that it finds the new text if it reads the control
  // back.
  at(control).text = text;
  if (textChanged)
    textChanged(control, text);
}

void PageMemory::checkRadio(int32_t control) {
  for (auto& [id, other] : controls_)
    if (other.kind == ControlKind::RadioButton)
      other.checked = false;
  at(control).checked = true;
}

bool PageMemory::selectStartingWith(int32_t list, const std::string& prefix) {
  Control& shown = at(list);
  shown.selection = -1;
  // Matches at the start only: "E:" finds "E: KEY" but not "KEY E:".
  for (std::size_t i = 0; i < shown.entries.size(); ++i)
    if (shown.entries[i].rfind(prefix, 0) == 0) {
      shown.selection = static_cast<int>(i);
      return true;
    }
  return false;
}
