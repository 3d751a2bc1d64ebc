// The wizard walked without anyone at the screen, for machines without a
// display: the Qt program's own window, off screen, given the presses a user
// would make to put one image on the first USB key listed. Each page and
// each message is printed; a message is answered with its first button.
//
//   tarnwick-walk IMAGE.iso [create|add]
//
// Exit code: the wizard's own (0 after Finish, -1 on a fatal end), or 1 when
// the wizard stopped on a page before the key was made.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/key_drives.h"
#include "ui/qt/qt_wizard_host.h"
#include "ui/qt/rights.h"
#include "wizard/wizard97.h"

namespace {

// Prints every message box and answers it with its default button.
class MessagePrinter : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Show) {
      std::printf("message: %s\n", box->text().toUtf8().constData());
      std::fflush(stdout);
      QPointer<QMessageBox> shown = box;
      QTimer::singleShot(0, this, [shown] {
        if (!shown)
          return;
        QAbstractButton* button = shown->defaultButton();
        if (!button)
          button = shown->buttons().value(0);
        if (button)
          button->click();
      });
    }
    return false;
  }
};

class Walk {
public:
  Walk(QtWizardHost& host, CWizard97& sheet) : host_(host), sheet_(sheet), started_(Clock::now()) {}

  // A click on a control of the current page, as the user's mouse gives it.
  void click(int32_t control) {
    if (auto* button = qobject_cast<QAbstractButton*>(host_.page(sheet_.CurrentPage())->control(control)))
      button->click();
  }
  void type(int32_t control, const char* text) {
    if (auto* edit = qobject_cast<QLineEdit*>(host_.page(sheet_.CurrentPage())->control(control)))
      edit->setText(QString::fromUtf8(text));
  }
  // Where the wizard is now; false when it is not on `expected`.
  bool on(int32_t expected) {
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    std::printf("%7.2f s  %s\n", seconds, host_.window().windowTitle().toUtf8().constData());
    std::fflush(stdout);
    if (sheet_.Closed() || host_.ended() || sheet_.CurrentPage() != expected) {
      std::printf("the wizard stopped before the key was made\n");
      return false;
    }
    return true;
  }

private:
  using Clock = std::chrono::steady_clock;
  QtWizardHost& host_;
  CWizard97& sheet_;
  Clock::time_point started_;
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "create") && std::strcmp(argv[2], "add"))) {
    std::fprintf(stderr, "usage: %s IMAGE.iso [create|add]\n", argv[0]);
    return 2;
  }
  const bool add = argc == 3 && std::strcmp(argv[2], "add") == 0;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  MessagePrinter printer;
  application.installEventFilter(&printer);
  QtWizardHost host(systemUiLanguage());
  if (!checkRights(host, runsAsRoot()))
    return -1;

  CWizard97 sheet(host, WizardServices::ofSystem());
  host.attach(sheet);
  Walk walk(host, sheet);
  host.create();
  int result = 1;
  if (walk.on(Page::Splash)) {
    host.next();
    walk.click(Control::Agree);
    if (walk.on(Page::Licence)) {
      host.next();
      walk.click(add ? Control::AddImageTask : Control::CreateKeyTask);
      if (walk.on(Page::Task)) {
        host.next();
        if (walk.on(Page::InsertMedia)) {
          host.next();
          walk.click(Control::FileSource);
          walk.type(Control::ImagePath, argv[1]);
          if (walk.on(Page::SelectMedia)) {
            host.next();
            if (walk.on(Page::FormatCopy)) {
              host.next();
              if (walk.on(Page::Complete)) {
                // Nobody is there to read the readme.
                walk.click(Control::ViewReadme);
                host.finish();
                result = host.closedWith().value_or(1);
              }
            }
          }
        }
      }
    }
  }
  if (host.ended())
    result = *host.ended();
  Platform::releaseDrives();
  return result;
}
