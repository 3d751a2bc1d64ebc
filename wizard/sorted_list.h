#pragma once
// A drop-down list as a host without a window system keeps it: entries in
// sorted order, as the select-media page's lists keep theirs, and one
// selection that stays on its entry while others come and go. An index of
// -1 is "no entry".

#include <string>
#include <vector>

#include "wizard/page_controls.h"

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

// Page controls whose drop-down lists are sorted lists held in memory: the
// list operations, for a host that only says where each list is kept.
class SortedListControls : public PageControls {
public:
  int listCount(int32_t control) override { return static_cast<int>(list(control).entries.size()); }
  std::string listEntry(int32_t control, int index) override { return list(control).entry(index); }
  int addListEntry(int32_t control, const std::string& text) override { return list(control).add(text); }
  void deleteListEntry(int32_t control, int index) override { list(control).remove(index); }
  int selection(int32_t control) override { return list(control).selection; }
  void select(int32_t control, int index) override { list(control).select(index); }

protected:
  virtual SortedList& list(int32_t control) = 0;
};
