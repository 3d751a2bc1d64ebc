#pragma once
// The page windows of the property sheet. Each page class names the dialog
// template it shows and the frame it asks for; what a page does is the
// wizard core's page of the same name, reached through the sheet.

#include <windows.h>

#include <prsht.h>

#include <cstdint>

namespace Win32Host {

class CWizard97;

class CDKPropertyPage {
public:
  virtual ~CDKPropertyPage() = default;
  int32_t TemplateNumber() const { return templateNumber_; }
  // The page as the property-sheet control takes it: its template in the
  // sheet's language and the dialog procedure that passes its notifications
  // to the sheet.
  PROPSHEETPAGEW Describe(CWizard97& sheet, const DLGTEMPLATE* dialog);

protected:
  CDKPropertyPage(int32_t templateNumber, DWORD frameFlags)
      : templateNumber_(templateNumber), frameFlags_(frameFlags) {}

private:
  static INT_PTR CALLBACK DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnNotify(HWND page, const NMHDR& header);

  int32_t templateNumber_;
  DWORD frameFlags_;
  CWizard97* sheet_ = nullptr;
};

// Inside the wizard's frame, with a header.
class CInteriorPropertyPage : public CDKPropertyPage {
protected:
  explicit CInteriorPropertyPage(int32_t templateNumber)
      : CDKPropertyPage(templateNumber, PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE) {}
};

// Filling the whole frame: the first page and the last.
class CExteriorPropertyPage : public CDKPropertyPage {
protected:
  explicit CExteriorPropertyPage(int32_t templateNumber) : CDKPropertyPage(templateNumber, PSP_HIDEHEADER) {}
};

class CSplashPage : public CExteriorPropertyPage {
public:
  CSplashPage();
};
class CEula : public CInteriorPropertyPage {
public:
  CEula();
};
class CTask : public CInteriorPropertyPage {
public:
  CTask();
};
class CInsertMedia : public CInteriorPropertyPage {
public:
  CInsertMedia();
};
class CFindKey : public CInteriorPropertyPage {
public:
  CFindKey();
};
class CFormat : public CInteriorPropertyPage {
public:
  CFormat();
};
class CCompletePage : public CExteriorPropertyPage {
public:
  CCompletePage();
};

} // namespace Win32Host
