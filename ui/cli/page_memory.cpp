#include "ui/cli/page_memory.h"

#include <algorithm>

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
  for (std::size_t i = 0; i < shown.entries.size(); ++i)
    if (shown.entries[i].rfind(prefix, 0) == 0) {
      shown.selection = static_cast<int>(i);
      return true;
    }
  return false;
}

std::string PageMemory::listEntry(int32_t control, int index) {
  const Control& list = at(control);
  return index >= 0 && index < static_cast<int>(list.entries.size()) ? list.entries[index] : std::string();
}

int PageMemory::addListEntry(int32_t control, const std::string& text) {
  Control& list = at(control);
  const auto position = std::upper_bound(list.entries.begin(), list.entries.end(), text);
  const int index = static_cast<int>(position - list.entries.begin());
  list.entries.insert(position, text);
  if (list.selection >= index)
    ++list.selection;
  return index;
}

void PageMemory::deleteListEntry(int32_t control, int index) {
  Control& list = at(control);
  if (index < 0 || index >= static_cast<int>(list.entries.size()))
    return;
  list.entries.erase(list.entries.begin() + index);
  if (list.selection == index)
    list.selection = -1;
  else if (list.selection > index)
    --list.selection;
}

void PageMemory::select(int32_t control, int index) {
  Control& list = at(control);
  list.selection = index >= 0 && index < static_cast<int>(list.entries.size()) ? index : -1;
}
