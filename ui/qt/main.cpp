// The Linux program: the wizard in a Qt window. It takes no arguments.
#include <QApplication>
#include <QSessionManager>

#include "platform/console.h"
#include "platform/posix/key_drives.h"
#include "ui/qt/qt_wizard_host.h"
#include "ui/qt/rights.h"
#include "wizard/wizard97.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtWizardHost host(systemUiLanguage());
  // As every fatal end of the wizard, with -1.
  if (!checkRights(host, runsAsRoot()))
    return -1;

  CWizard97 sheet(host, WizardServices::ofSystem());
  host.attach(sheet);
  host.onClosed = [](int exitCode) { QCoreApplication::exit(exitCode); };
  // The end of the session, or a request to end from the system, stops a
  // copy at a safe point and lets the key's mount go.
  Platform::catchEndRequests();
  QObject::connect(&application, &QGuiApplication::commitDataRequest, [&host](QSessionManager&) { host.endAsked(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&host, &sheet] {
    if (!sheet.Closed())
      host.endAsked();
  });
  host.window().show();
  host.create();
  int exitCode = sheet.Closed() ? sheet.ExitCode() : application.exec();
  Platform::releaseDrives();
  return exitCode;
}
