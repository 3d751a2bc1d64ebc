// tarnwick.exe: the wizard on the system's property-sheet control.
#include <windows.h>

#include "ui/win32/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Win32Host::CvelmorApp app;
  if (!app.InitInstance())
    return 0;
  return app.Run();
}
