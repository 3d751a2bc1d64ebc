#pragma once
// A drop-down list as a host without a window system keeps it: entries in
// sorted order, as the select-media page's lists keep theirs, and one
// selection that stays on its entry while others come and go. An index of
// -1 is "no entry".

#include <string>
#include <vector>

struct SortedList {
  std::vector<std::string> entries;
  int selection = -1;

  // Inserts the entry in its place and returns where it went.
  int add(const std::string& text);
  void remove(int index);
  void select(int index);
  // The entry at `index`, empty for an index outside the list.
  std::string entry(int index) const;
};
