#pragma once
// One page's controls as the dialog items of its window, found by control
// number. Texts go through the Unicode entry points, converted from and to
// the wizard's UTF-8.

#include <windows.h>

#include <vector>

#include "wizard/page_controls.h"

namespace Win32Host {

class DialogPageControls : public PageControls {
public:
  explicit DialogPageControls(HWND page) : page_(page) {}
  ~DialogPageControls() override;
  DialogPageControls(const DialogPageControls&) = delete;
  DialogPageControls& operator=(const DialogPageControls&) = delete;

  HWND window() const { return page_; }

  std::string text(int32_t control) override;
  void setText(int32_t control, const std::string& text) override;
  void showPlainText(int32_t control, const std::string& text) override;
  void makeBold(int32_t control) override;
  bool checked(int32_t control) override;
  void setChecked(int32_t control, bool checked) override;
  void setEnabled(int32_t control, bool enabled) override;
  void setVisible(int32_t control, bool visible) override;
  int listCount(int32_t control) override;
  std::string listEntry(int32_t control, int index) override;
  int addListEntry(int32_t control, const std::string& text) override;
  void deleteListEntry(int32_t control, int index) override;
  int selection(int32_t control) override;
  void select(int32_t control, int index) override;
  void openClip(int32_t control, int32_t clipResource) override;
  void playClip(int32_t control) override;
  void stopClip(int32_t control) override;
  void closeClip(int32_t control) override;
  void repaint() override;

private:
  HWND item(int32_t control) const { return GetDlgItem(page_, control); }
  LRESULT send(int32_t control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendDlgItemMessageW(page_, control, message, wParam, lParam);
  }

  HWND page_;
  // The bold copies of fonts live as long as the page.
  std::vector<HFONT> boldFonts_;
};

} // namespace Win32Host
