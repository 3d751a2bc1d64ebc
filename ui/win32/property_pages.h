#pragma once
// The page windows of the property sheet. Each names the dialog template it
// shows and the frame it asks for; what a page does is the wizard core's page
// of that template, reached through the sheet.

#include <windows.h>

#include <prsht.h>

#include <cstdint>

namespace Win32Host {

class CWizard97;

// One page of the sheet: the core's page of that template number. The first
// page and the last fill the whole frame; the others sit inside it, under a
// header.
class CDKPropertyPage {
public:
  CDKPropertyPage(int32_t templateNumber, bool fillsFrame)
      : templateNumber_(templateNumber),
        frameFlags_(fillsFrame ? PSP_HIDEHEADER : PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE) {}
  int32_t TemplateNumber() const { return templateNumber_; }
  // The page as the property-sheet control takes it: its template in the
  // sheet's language and the dialog procedure that passes its notifications
  // to the sheet.
  PROPSHEETPAGEW Describe(CWizard97& sheet, const DLGTEMPLATE* dialog);

private:
  static INT_PTR CALLBACK DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnNotify(HWND page, const NMHDR& header);

  int32_t templateNumber_;
  DWORD frameFlags_;
  CWizard97* sheet_ = nullptr;
};

} // namespace Win32Host
