/*
 * Drives the wizard's window with synthetic mouse and key events. A click that opens a modal box
 * does not return until that box closes, so the answers must be queued beforehand: an event filter
 * on the application notices the box being shown, and a timer answers it from inside the box's own
 * loop. What each box showed is recorded first, for the test to check afterwards.
 */
#include "tests/ui/qt/qt_test_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace QtTest {

void ensureApplication() {
  if (QApplication::instance())
    return;
  // No display is needed, nor wanted: the tests must run anywhere.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "ui_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Sees every box as it is shown, and answers it once its loop runs.
class Answerer::Watch : public QObject {
public:
  explicit Watch(Answerer& answerer) : answerer_(answerer) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && (qobject_cast<QMessageBox*>(watched) || qobject_cast<QFileDialog*>(watched))) {
      QPointer<QWidget> box = static_cast<QWidget*>(watched);
      // The show event arrives before the box's loop runs, so the answer is put off to a zero
      // timer; the QPointer turns null if the box is destroyed first.
      QTimer::singleShot(0, this, [this, box] {
        if (box)
          answerer_.answer(box);
      });
    }
    return false;
  }

private:
  Answerer& answerer_;
};

Answerer::Answerer() : watch_(new Watch(*this)) {}

// Deleting the filter object also drops its pending timers, so none reaches a destroyed Answerer.
Answerer::~Answerer() { delete watch_; }

void Answerer::answer(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, box->informativeText()};
    for (QAbstractButton* button : box->buttons())
      seen.buttons << button->text();
    boxes.push_back(seen);
    QMessageBox::StandardButton wanted = QMessageBox::Ok;
    if (!buttons.empty()) {
      wanted = buttons.front();
      buttons.pop_front();
    }
    QAbstractButton* button = box->button(wanted);
    if (!button) {
      ADD_FAILURE() << "the box \"" << seen.text.toStdString() << "\" has no such button";
      // After recording the failure, any button is pressed, since an unanswered box would block
      // the test forever.
      button = box->buttons().value(0);
    }
    QTest::mouseClick(button, Qt::LeftButton);
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    // Recorded for cancelled dialogs too: one cancelled and one accepted browse leave two entries.
    fileFilters.push_back(dialog->nameFilters());
    if (files.empty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(files.front());
    files.pop_front();
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the override
    // still runs.
    static_cast<QDialog*>(dialog)->accept();
  }
}

void click(QWidget* widget) {
  // A failed ASSERT returns from this helper only; the caller carries on with its next step.
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is hidden";
  ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString() << " is disabled";
  QPoint where = widget->rect().center();
  // The middle of a wide control can lie beyond its label, where a click does not toggle it.
  if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget))
    where = QPoint(6, widget->height() / 2);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, where);
}

void type(QWidget* widget, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
  // The first key typed replaces the selection; an empty text sends no keys and leaves the old
  // content.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

Wizard::Wizard(const WizardServices& services, UiLanguage language) : host(language), sheet(host, services) {
  host.attach(sheet);
  host.window().show();
  host.create();
}

Wizard::~Wizard() = default;

QtPage& Wizard::page() {
  QtPage* shown = host.page(sheet.CurrentPage());
  if (!shown)
    throw std::logic_error("the current page was never made");
  return *shown;
}

QWidget* Wizard::control(int32_t id) { return page().control(id); }

void Wizard::toSelectMedia(int32_t task) {
  // Splash to licence, then task, insert media and select media; Next on the licence needs Agree
  // first.
  click(&host.nextButton());
  click(control(Control::Agree));
  click(&host.nextButton());
  click(control(task));
  click(&host.nextButton());
  click(&host.nextButton());
  ASSERT_EQ(sheet.CurrentPage(), Page::SelectMedia);
}

void Wizard::makeFromImage(const std::string& image) {
  click(control(Control::FileSource));
  type(control(Control::ImagePath), QString::fromStdString(image));
  click(&host.nextButton());
  ASSERT_EQ(sheet.CurrentPage(), Page::FormatCopy);
  click(&host.nextButton());
}

void screenshot(QWidget& window, const std::string& name) {
  QDir().mkpath(QStringLiteral(TARNWICK_SCREENSHOTS));
  const QString path = QStringLiteral(TARNWICK_SCREENSHOTS "/%1.png").arg(QString::fromStdString(name));
  EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace QtTest

// Fontconfig, which Qt asks for the fonts, keeps caches that it never frees;
// a leak report about them says nothing about this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
