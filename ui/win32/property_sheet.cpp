#include "ui/win32/property_sheet.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "platform/system_error.h"
#include "ui/win32/utf16.h"
#include "wizard/dialog_template.h"
#include "wizard/string_table.h"
#include "wizard/thread_worker.h"
#include "wizard/wizard_numbers.h"

namespace Win32Host {

namespace {

// The sheet keeps its size: a visible pop-up with caption, system menu and
// minimize box, but no maximize box or sizing border; as a dialog template
// it names its font, falls back on the fixed system font, and has 3-D edges.
constexpr DWORD SheetStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK;
static_assert(SheetStyle == 0x90CA004C);
constexpr int BackButton = 12323;
constexpr int NextButton = 12324;
constexpr int ProgramIcon = 131;

// The program file's name without folder and extension: message boxes are
// captioned with it, as the string table names no title.
std::wstring programBaseName() {
  wchar_t path[MAX_PATH + 1] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name = path;
  const size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos)
    name.erase(0, slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0)
    name.erase(dot);
  return name;
}

const DLGTEMPLATE* dialogResource(int32_t number, UiLanguage language) {
  HRSRC found = FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(number), static_cast<WORD>(language));
  if (!found)
    found = FindResourceW(nullptr, MAKEINTRESOURCEW(number), RT_DIALOG);
  if (!found)
    return nullptr;
  return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(nullptr, found)));
}

} // namespace

UiLanguage CWizard97::SystemLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? UiLanguage::Japanese : UiLanguage::English;
}

CWizard97::CWizard97(const WizardServices& services, UiLanguage language)
    : language_(language),
      title_(programBaseName()), wizard_(std::make_unique<::CWizard97>(*this, services)) {
  // The core's pages, in its order; made once, as the control keeps their
  // addresses.
  pages_.reserve(::CWizard97::PageCount);
  for (int i = 0; i < ::CWizard97::PageCount; ++i)
    pages_.emplace_back(wizard_->PageTemplate(i), i == 0 || i == ::CWizard97::PageCount - 1);
}

CWizard97::~CWizard97() {
  if (window_ && IsWindow(window_))
    DestroyWindow(window_);
  // The wizard's pages may still use their controls while they go.
  wizard_.reset();
  if (bigIcon_)
    DestroyIcon(bigIcon_);
  if (smallIcon_)
    DestroyIcon(smallIcon_);
}

int CALLBACK CWizard97::SheetCallback(HWND, UINT message, LPARAM lParam) {
  // The sheet's own template is the control's; its style is set here
  // before the window is made from it.
  if (message == PSCB_PRECREATE && lParam) {
    auto* words = reinterpret_cast<WORD*>(lParam);
    if (words[0] == 1 && words[1] == 0xFFFF)
      reinterpret_cast<DWORD*>(lParam)[3] = SheetStyle; // extended template: style after help id and ex-style
    else
      reinterpret_cast<DLGTEMPLATE*>(lParam)->style = SheetStyle;
  }
  return 0;
}

bool CWizard97::Create() {
  std::vector<PROPSHEETPAGEW> described;
  for (CDKPropertyPage& page : pages_) {
    const DLGTEMPLATE* dialog = dialogResource(page.TemplateNumber(), language_);
    if (!dialog)
      return false;
    described.push_back(page.Describe(*this, dialog));
  }
  const std::wstring caption = toWide(wizard_->Text(Text::SheetCaption));
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD | PSH_MODELESS | PSH_USECALLBACK;
  header.hInstance = GetModuleHandleW(nullptr);
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(described.size());
  header.nStartPage = 0;
  header.ppsp = described.data();
  header.pfnCallback = SheetCallback;
  window_ = reinterpret_cast<HWND>(PropertySheetW(&header));
  if (!window_ || window_ == reinterpret_cast<HWND>(-1)) {
    window_ = nullptr;
    return false;
  }
  SetWindowSubclass(window_, SheetProc, 1, reinterpret_cast<DWORD_PTR>(this));
  bigIcon_ = static_cast<HICON>(LoadImageW(header.hInstance, MAKEINTRESOURCEW(ProgramIcon), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ = static_cast<HICON>(LoadImageW(header.hInstance, MAKEINTRESOURCEW(ProgramIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  wizard_->Create();
  return true;
}

LRESULT CALLBACK CWizard97::SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
  auto* host = reinterpret_cast<CWizard97*>(self);
  switch (message) {
  case WM_SYSCOMMAND:
    // The close box and the system menu's Close are a press of Cancel,
    // which the core takes even while the button is disabled.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
      host->wizard_->RequestClose();
      return 0;
    }
    break;
  case WM_CLOSE:
    host->wizard_->RequestClose();
    return 0;
  case WM_SETCURSOR:
    if (host->busy_ > 0) {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    }
    break;
  case WM_NCDESTROY:
    RemoveWindowSubclass(sheet, SheetProc, 1);
    host->window_ = nullptr;
    break;
  default:
    break;
  }
  return DefSubclassProc(sheet, message, wParam, lParam);
}

void CWizard97::ShowPage(int index) {
  if (index < 0 || !window_)
    return;
  HWND current = reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND wanted = reinterpret_cast<HWND>(SendMessageW(window_, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
  if (!wanted || wanted != current)
    SendMessageW(window_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

PageControls& CWizard97::pageControls(int32_t templateNumber) {
  auto found = controls_.find(templateNumber);
  if (found != controls_.end())
    return *found->second;
  // A page's window is made the first time the control shows it.
  const int index = wizard_->IndexOf(templateNumber);
  ShowPage(index);
  HWND page = reinterpret_cast<HWND>(SendMessageW(window_, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
  auto& controls = controls_[templateNumber];
  controls = std::make_unique<DialogPageControls>(page);
  if (templateNumber == Page::FormatCopy)
    progressBar_ = std::make_unique<TransferProgressBar>(page, Control::Animation);
  return *controls;
}

void CWizard97::pageShown(int32_t templateNumber) {
  ShowPage(wizard_->IndexOf(templateNumber));
  // The window is captioned with the page's own caption.
  if (const DialogTemplate* dialog = DialogTemplate::find(templateNumber, language_))
    SetWindowTextW(window_, toWide(dialog->caption).c_str());
}

void CWizard97::buttonsChanged(const SheetButtons& buttons) {
  if (!window_)
    return;
  const LPARAM flags =
      (buttons.back ? PSWIZB_BACK : 0) | (buttons.next ? PSWIZB_NEXT : 0) | (buttons.finish ? PSWIZB_FINISH : 0);
  // Posted, so that what one handler asks applies after it returns, in order.
  PostMessageW(window_, PSM_SETWIZBUTTONS, 0, flags);
  EnableWindow(GetDlgItem(window_, IDCANCEL), buttons.cancel);
  if (!buttons.finish) {
    // Direct enabling of Back and Next, as the sheet's own control numbers.
    EnableWindow(GetDlgItem(window_, BackButton), buttons.back);
    EnableWindow(GetDlgItem(window_, NextButton), buttons.next);
  }
}

void CWizard97::wizardClosed(int exitCode) {
  closed_ = true;
  exitCode_ = exitCode;
  if (window_)
    PostMessageW(window_, WM_NULL, 0, 0);
}

void CWizard97::postCloseRequest() {
  if (window_)
    PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

MessageAnswer CWizard97::showMessage(const std::string& text, MessageIcon icon, MessageButtons buttons,
                                     const char* caption) {
  UINT style = buttons == MessageButtons::YesNoCancel ? MB_YESNOCANCEL
               : buttons == MessageButtons::YesNo     ? MB_YESNO | MB_DEFBUTTON2
                                                      : MB_OK;
  style |= icon == MessageIcon::Error     ? MB_ICONERROR
           : icon == MessageIcon::Warning ? MB_ICONWARNING
                                          : MB_ICONINFORMATION;
  const std::wstring shownCaption = caption ? toWide(caption) : title_;
  // A box owned by the sheet disables it, which waits on the sheet's thread;
  // asked from a worker while that thread waits for the worker, the box
  // would never come. Such a box has no owner and stays in front instead.
  HWND owner = window_;
  if (window_ && GetWindowThreadProcessId(window_, nullptr) != GetCurrentThreadId()) {
    owner = nullptr;
    style |= MB_TOPMOST | MB_SETFOREGROUND;
  }
  switch (MessageBoxW(owner, toWide(text).c_str(), shownCaption.c_str(), style)) {
  case IDYES:
    return MessageAnswer::Yes;
  case IDNO:
    return MessageAnswer::No;
  case IDCANCEL:
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
  default:
    return MessageAnswer::Ok;
  }
}

void CWizard97::showSystemMessage(int systemError) {
  const char* caption = StringTable::text(Text::ErrorCaption, language_);
  MessageBoxW(nullptr, toWide(Platform::systemErrorText(systemError)).c_str(), toWide(caption ? caption : "").c_str(),
              MB_OK | MB_ICONINFORMATION);
}

void CWizard97::setBusyCursor(bool busy) {
  // Counted: the hourglass stays while any user still holds it.
  const int now = busy ? ++busy_ : --busy_;
  SetCursor(LoadCursorW(nullptr, now > 0 ? IDC_WAIT : IDC_ARROW));
}

void CWizard97::Dispatch(MSG& message) {
  if (window_ && SendMessageW(window_, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&message)))
    return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// While the key is made the messages go straight to their windows: the
// sheet's keyboard handling would take Esc or Enter for its buttons.
bool CWizard97::dispatchOnePendingMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    return false;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

int CWizard97::Run() {
  MSG message;
  while (window_ && IsWindow(window_)) {
    if (closed_) {
      DestroyWindow(window_);
      break;
    }
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0)
      break;
    Dispatch(message);
  }
  return exitCode_;
}

std::unique_ptr<WorkerThread> CWizard97::startWorker(std::function<void()> work) {
  return startThreadWorker(std::move(work));
}

bool CWizard97::browseForFile(const FileBrowserRequest& request, std::string& path) {
  // The filter's "|" separators are the dialog's NULs.
  std::wstring filter = toWide(request.filter);
  for (wchar_t& c : filter)
    if (c == L'|')
      c = L'\0';
  std::wstring extension = toWide(request.defaultExtension);
  if (!extension.empty() && extension[0] == L'.')
    extension.erase(0, 1);
  const std::wstring directory = toWide(request.initialDirectory);
  std::vector<wchar_t> chosen(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog))
    return false;
  path = toUtf8(chosen.data());
  return true;
}

bool CWizard97::startReadmeViewer(const std::string& path, int& systemError) {
  std::wstring commandLine = L"NOTEPAD.EXE " + toWide(path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    systemError = static_cast<int>(GetLastError());
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void CWizard97::transferProgress(const TransferProgress& progress) {
  if (progressBar_)
    progressBar_->Show(progress);
}

void CWizard97::endProcessNow(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

} // namespace Win32Host
