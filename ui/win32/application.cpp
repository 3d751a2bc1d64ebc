#include "ui/win32/application.h"

#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "ui/win32/property_sheet.h"

namespace Win32Host {

namespace {

// The sockets layer has no use in the wizard, yet the program has always
// started it; its failure has no entry in the string table, so the text is
// ours.
const wchar_t* const SocketsFailed = L"Windows Sockets could not be started.";

} // namespace

CvelmorApp::~CvelmorApp() {
  if (socketsStarted_)
    WSACleanup();
  if (oleStarted_)
    OleUninitialize();
}

bool CvelmorApp::InitInstance() {
  oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS};
  InitCommonControlsEx(&controls);
  WSADATA sockets;
  if (WSAStartup(MAKEWORD(1, 1), &sockets) != 0) {
    MessageBoxW(nullptr, SocketsFailed, nullptr, MB_OK | MB_ICONERROR);
    return false;
  }
  socketsStarted_ = true;
  // The licence page's text box is a rich edit 2.0 control.
  LoadLibraryW(L"RICHED20.DLL");
  return true;
}

int CvelmorApp::Run() {
  CWizard97 sheet(WizardServices::ofSystem(), CWizard97::SystemLanguage());
  if (!sheet.Create())
    return -1;
  return sheet.Run();
}

} // namespace Win32Host
