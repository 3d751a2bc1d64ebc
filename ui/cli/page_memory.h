#pragma once
// A page's controls as the command line keeps them: plain values, made from
// the page's dialog template, read back to print what the page says. Lists
// keep their entries sorted, as the wizard's drop-down lists do.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wizard/dialog_template.h"
#include "wizard/page_controls.h"
#include "wizard/sorted_list.h"

class PageMemory : public SortedListControls {
public:
  struct Control : SortedList {
    ControlKind kind = ControlKind::Text;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
  };

  explicit PageMemory(const DialogTemplate& dialog);

  // Called with the control and its new text whenever the page sets one.
  std::function<void(int32_t, const std::string&)> textChanged;

  // Checks a radio button and clears the page's other ones, as the system
  // does for a click.
  void checkRadio(int32_t control);
  // Selects the first list entry that begins with `prefix`; false, with no
  // entry selected, when none does.
  bool selectStartingWith(int32_t list, const std::string& prefix);
  const Control& control(int32_t id) { return at(id); }

  std::string text(int32_t control) override { return at(control).text; }
  void setText(int32_t control, const std::string& text) override;
  void showPlainText(int32_t control, const std::string& text) override { at(control).text = text; }
  void makeBold(int32_t) override {}
  bool checked(int32_t control) override { return at(control).checked; }
  void setChecked(int32_t control, bool checked) override { at(control).checked = checked; }
  void setEnabled(int32_t control, bool enabled) override { at(control).enabled = enabled; }
  void setVisible(int32_t control, bool visible) override { at(control).visible = visible; }
  void openClip(int32_t, int32_t) override {}
  void playClip(int32_t) override {}
  void stopClip(int32_t) override {}
  void closeClip(int32_t) override {}
  void repaint() override {}

protected:
  SortedList& list(int32_t control) override { return at(control); }

private:
  // A number the template lacks gets a control of its own rather than a
  // failure: a page may address a control only one host's dialog has.
  Control& at(int32_t id) { return controls_[id]; }

  std::map<int32_t, Control> controls_;
};
