#pragma once
// The controls of one page, addressed by their control numbers. A host binds
// these to whatever it shows (dialog items, widgets, or plain memory in the
// tests); the pages only ever work on their controls through here, so every
// rule about what a control shows stays in the core.
//
// Texts are UTF-8. A host shows them converted as its system needs.

#include <cstdint>
#include <string>

class PageControls {
public:
  virtual ~PageControls() = default;

  virtual std::string text(int32_t control) = 0;
  virtual void setText(int32_t control, const std::string& text) = 0;
  // Fills a multi-line text box with a long plain text whose lines end in
  // CR LF, as a file's do, and makes it read-only with its selection kept
  // when it loses the focus.
  virtual void showPlainText(int32_t control, const std::string& text) = 0;
  // Gives the control a bold copy of its font.
  virtual void makeBold(int32_t control) = 0;

  virtual bool checked(int32_t control) = 0;
  virtual void setChecked(int32_t control, bool checked) = 0;
  virtual void setEnabled(int32_t control, bool enabled) = 0;
  virtual void setVisible(int32_t control, bool visible) = 0;

  // Drop-down lists. They keep their entries sorted, so adding tells where
  // the entry went. An index of -1 is "no entry".
  virtual int listCount(int32_t control) = 0;
  virtual std::string listEntry(int32_t control, int index) = 0;
  virtual int addListEntry(int32_t control, const std::string& text) = 0;
  virtual void deleteListEntry(int32_t control, int index) = 0;
  virtual int selection(int32_t control) = 0;
  virtual void select(int32_t control, int index) = 0;

  // An animation control: a clip resource of the program is opened into it,
  // played from its first frame to its last over and over, stopped, and
  // closed again.
  virtual void openClip(int32_t control, int32_t clipResource) = 0;
  virtual void playClip(int32_t control) = 0;
  virtual void stopClip(int32_t control) = 0;
  virtual void closeClip(int32_t control) = 0;

  // Paints the page now rather than when the system next gets round to it.
  virtual void repaint() = 0;
};
