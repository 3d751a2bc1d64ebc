#pragma once
// Driving the Qt program's window as a user would, under Qt's offscreen
// platform: mouse clicks on its buttons and controls, the modal boxes it
// opens answered as the test says, screenshots of what it shows.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/qt/qt_wizard_host.h"
#include "wizard/wizard97.h"

#include <memory>

namespace QtTest {

// The application every test of the program needs, made once.
void ensureApplication();

// The program's host, but the end of the process is only recorded: the
// test goes on to look at it.
class Host : public QtWizardHost {
public:
  using QtWizardHost::QtWizardHost;

  // Called on each worker's thread, with the worker's number from 1, before
  // its work: a test holds the work back there until the window's thread
  // has done what it wants done while the worker runs.
  std::function<void(int)> beforeWork;
  std::unique_ptr<WorkerThread> startWorker(std::function<void()> work) override {
    const int number = ++workers_;
    return QtWizardHost::startWorker([this, number, work = std::move(work)] {
      if (beforeWork)
        beforeWork(number);
      work();
    });
  }

protected:
  void endProcessNow(int exitCode) override { throw ProcessEnd{exitCode}; }

private:
  std::atomic<int> workers_{0};
};

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QStringList buttons; // the buttons' texts
  QString details;     // beneath the text
};

// Answers the modal boxes the window opens while the test acts: message
// boxes with the buttons queued (Ok when none is), file dialogs with the
// file queued (cancelled when none is), each box once, as it is shown.
// Records what each box showed.
class Answerer {
public:
  Answerer();
  ~Answerer();

  std::deque<QMessageBox::StandardButton> buttons;
  std::deque<QString> files;
  std::vector<SeenBox> boxes;
  std::vector<QStringList> fileFilters;

private:
  class Watch;
  void answer(QWidget* modal);
  Watch* watch_;
};

// A click where the user would click: on a push button's middle, on the
// box of a check box or radio button. Fails the test on a hidden or disabled
// widget, which the user could not click.
void click(QWidget* widget);
// Types into an edit box as a user would, replacing its text.
void type(QWidget* widget, const QString& text);

// The program's window with the wizard on the given services, its first
// page shown, and what a user does on it.
class Wizard {
public:
  explicit Wizard(const WizardServices& services, UiLanguage language = UiLanguage::English);
  ~Wizard();

  QtPage& page();
  QWidget* control(int32_t id);
  // From the splash page to the select-media page, agreeing and choosing
  // the task's button.
  void toSelectMedia(int32_t task);
  // On the select-media page: the image file as the source, Next, and Next
  // again on the format/copy page, which makes the key.
  void makeFromImage(const std::string& image);

  Host host;
  CWizard97 sheet;
};

// Writes what the window shows to screenshots/NAME.png in the build tree.
void screenshot(QWidget& window, const std::string& name);

} // namespace QtTest
