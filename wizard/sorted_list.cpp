/*
 * Keeps the entries ascending and shifts the selection index whenever an insertion or removal
 * moves the selected entry.
 */
#include "wizard/sorted_list.h"

#include <algorithm>

int SortedList::add(const std::string& text) {
  // Equal texts go after those already there: adding B to A, B, C returns 2.
  const auto position = std::upper_bound(entries.begin(), entries.end(), text);
  const int index = static_cast<int>(position - entries.begin());
  entries.insert(position, text);
  // Selection 2 becomes 3 on an insert at 1 or 2; -1 stays.
  if (selection >= index)
    ++selection;
  return index;
}

void SortedList::remove(int index) {
  if (index < 0 || index >= static_cast<int>(entries.size()))
    return;
  entries.erase(entries.begin() + index);
  if (selection == index)
    selection = -1;
  else if (selection > index)
    --selection;
}

void SortedList::select(int index) { selection = index >= 0 && index < static_cast<int>(entries.size()) ? index : -1; }

std::string SortedList::entry(int index) const {
  return index >= 0 && index < static_cast<int>(entries.size()) ? entries[index] : std::string();
}
