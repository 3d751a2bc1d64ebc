// The Linux program: the wizard in a Qt window. It takes no arguments.
#include <QApplication>
#include <QSessionManager>
#include <cstdio>

#include "platform/console.h"
#include "platform/program_scope.h"
#include "ui/qt/qt_wizard_host.h"
#include "ui/qt/rights.h"
#include "wizard/notice_text.h"
#include "wizard/wizard97.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The desktop ties the window to the menu entry, and shows its icon.
  QGuiApplication::setDesktopFileName("tarnwick");
  QtWizardHost host(systemUiLanguage());
  // As every fatal end of the wizard, with -1.
  if (!checkRights(host, runsAsRoot(), launcherRightsReason()))
    return -1;

  // The end of the session, or a request to end from the system, stops a
  // copy at a safe point and lets the key's mount go; caught until the
  // drives have been let go at the end.
  const Platform::EndRequestCatch endRequests;
  // The door's notices go to standard error, where a terminal that started
  // the program shows them.
  UiLanguage language = host.language();
  const Platform::ProgramScope scope(
      [](Platform::Notice notice, void* context) {
        std::fputs(noticeText(notice, *static_cast<UiLanguage*>(context)).c_str(), stderr);
      },
      &language);

  CWizard97 sheet(host, WizardServices::ofSystem());
  host.attach(sheet);
  host.onClosed = [](int exitCode) { QCoreApplication::exit(exitCode); };
  QObject::connect(&application, &QGuiApplication::commitDataRequest, [&host](QSessionManager&) { host.endAsked(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&host, &sheet] {
    if (!sheet.Closed())
      host.endAsked();
  });
  host.window().show();
  host.create();
  return sheet.Closed() ? sheet.ExitCode() : application.exec();
}
