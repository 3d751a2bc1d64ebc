/*
 * Describe stores the object's address in the page description, and DialogProc moves it to the
 * window's user data when the dialog is set up. From then on clicks and wizard notifications reach
 * the sheet through that pointer, so the object must stay at its address while the window lives.
 */
#include "ui/win32/property_pages.h"

#include "ui/win32/property_sheet.h"
#include "wizard/wizard_numbers.h"

namespace Win32Host {

PROPSHEETPAGEW CDKPropertyPage::Describe(CWizard97& sheet, const DLGTEMPLATE* dialog) {
  sheet_ = &sheet;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  // No Help button on any page.
  page.dwFlags = PSP_DLGINDIRECT | frameFlags_;
  page.hInstance = GetModuleHandleW(nullptr);
  page.pResource = dialog;
  page.pfnDlgProc = DialogProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return page;
}

INT_PTR CALLBACK CDKPropertyPage::DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For a property page, lParam here points to its PROPSHEETPAGEW, not to the bare value given
    // in Describe.
    auto* self = reinterpret_cast<CDKPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return TRUE;
  }
  auto* self = reinterpret_cast<CDKPropertyPage*>(GetWindowLongPtrW(page, GWLP_USERDATA));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no pointer is stored yet.
  if (!self)
    return FALSE;
  switch (message) {
  case WM_NOTIFY:
    return self->OnNotify(page, *reinterpret_cast<const NMHDR*>(lParam));
  case WM_COMMAND:
    // BN_CLICKED is 0, as is a menu command's high word; only a control also sends its window
    // handle.
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
      self->sheet_->OnClicked(LOWORD(wParam));
      return TRUE;
    }
    return FALSE;
  default:
    return FALSE;
  }
}

INT_PTR CDKPropertyPage::OnNotify(HWND page, const NMHDR& header) {
  // The core moves between pages itself and closes the wizard itself, so the
  // control is told to stay where it is and to stay open: it only follows.
  LONG_PTR result = 0;
  switch (header.code) {
  case PSN_SETACTIVE:
  case PSN_KILLACTIVE:
  case PSN_RESET:
    result = 0;
    break;
  case PSN_WIZNEXT:
    sheet_->OnWizardNext();
    result = -1;
    break;
  case PSN_WIZBACK:
    sheet_->OnWizardBack();
    result = -1;
    break;
  case PSN_WIZFINISH:
    sheet_->OnWizardFinish();
    result = TRUE;
    break;
  case PSN_QUERYCANCEL:
    sheet_->OnQueryCancel();
    result = TRUE;
    break;
  default:
    return FALSE;
  }
  // A dialog procedure's TRUE only says "handled"; the control reads the answer itself from this
  // slot.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

} // namespace Win32Host
