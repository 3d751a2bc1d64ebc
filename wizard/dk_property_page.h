#pragma once
// The base of every wizard page: the page's template number, its reference
// to the sheet and its controls, and the handlers the sheet calls, with the
// defaults that make Back always return to where Next came from.

#include <cstdint>

class CWizard97;
class PageControls;

class CDKPropertyPage {
public:
  explicit CDKPropertyPage(int32_t templateNumber);
  virtual ~CDKPropertyPage() = default;
  CDKPropertyPage(const CDKPropertyPage&) = delete;
  CDKPropertyPage& operator=(const CDKPropertyPage&) = delete;

  int32_t TemplateNumber() const { return templateNumber_; }
  // The page's controls exist from its first showing on; the sheet hands
  // them over then, with itself, before OnInitDialog.
  void Attach(CWizard97& sheet, PageControls& controls);
  bool Shown() const { return sheet_ != nullptr; }

  // The first time the page is shown.
  virtual bool OnInitDialog() { return true; }
  // Every time the page becomes the current one.
  virtual bool OnSetActive() { return true; }
  // Next and Back return where to go: 0 the next page in order, -1 stay,
  // else the template number of the page to show. By default Next pushes
  // this page on the history and goes on; Back goes to the page popped.
  virtual int32_t OnWizardNext();
  virtual int32_t OnWizardBack();
  // True lets the wizard close.
  virtual bool OnWizardFinish() { return true; }
  // False refuses a cancel before it is sent to any page.
  virtual bool OnQueryCancel() { return true; }
  // The wizard is being cancelled; sent to every page shown at least once.
  // False keeps the wizard open after all.
  virtual bool OnCancel() { return true; }
  // A button of the page was clicked.
  virtual void OnClicked(int32_t control) { (void)control; }

protected:
  CWizard97& Sheet() const { return *sheet_; }
  PageControls& Controls() const { return *controls_; }

private:
  int32_t templateNumber_;
  CWizard97* sheet_;
  PageControls* controls_;
};

// A page inside the wizard's frame, with a header of its own.
class CInteriorPropertyPage : public CDKPropertyPage {
public:
  using CDKPropertyPage::CDKPropertyPage;
};

// A page that fills the whole frame: the first and the last.
class CExteriorPropertyPage : public CDKPropertyPage {
public:
  using CDKPropertyPage::CDKPropertyPage;
};
