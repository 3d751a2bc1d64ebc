#pragma once
// One wizard page as Qt widgets: every control of the page's dialog template
// made at its place (dialog units converted by the font's metrics), and the
// page's controls offered to the core by their numbers. The page decides
// nothing: a click is handed to the core as it comes.

#include <QPixmap>
#include <QVector>
#include <QWidget>

#include <functional>
#include <map>

#include "ui/qt/dialog_units.h"
#include "wizard/dialog_template.h"
#include "wizard/page_controls.h"

class QTimer;

class QtPage : public QWidget, public PageControls {
public:
  QtPage(const DialogTemplate& dialog, const DialogUnits& units, std::function<void(int32_t)> clicked,
         QWidget* parent = nullptr);
  ~QtPage() override;

  const DialogTemplate& dialog() const { return dialog_; }
  // The widget of control `id`, or nullptr when the page has none.
  QWidget* control(int32_t id) const;
  // Where a control of the template sits on the page, in pixels.
  QRect placeOf(const DialogControl& control) const;
  bool clipPlaying(int32_t id) const;

  // PageControls.
  std::string text(int32_t control) override;
  void setText(int32_t control, const std::string& text) override;
  void showPlainText(int32_t control, const std::string& text) override;
  void makeBold(int32_t control) override;
  bool checked(int32_t control) override;
  void setChecked(int32_t control, bool checked) override;
  void setEnabled(int32_t control, bool enabled) override;
  void setVisible(int32_t control, bool visible) override;
  int listCount(int32_t control) override;
  std::string listEntry(int32_t control, int index) override;
  int addListEntry(int32_t control, const std::string& text) override;
  void deleteListEntry(int32_t control, int index) override;
  int selection(int32_t control) override;
  void select(int32_t control, int index) override;
  void openClip(int32_t control, int32_t clipResource) override;
  void playClip(int32_t control) override;
  void stopClip(int32_t control) override;
  void closeClip(int32_t control) override;
  void repaint() override;

private:
  struct Clip {
    QTimer* timer = nullptr;
    QVector<QPixmap> frames;
    int frame = 0;
  };

  QWidget* make(const DialogControl& control);
  static void fitText(QWidget& widget);
  void userClicked(const DialogControl& control);
  template <typename Widget> Widget* as(int32_t id) const;

  const DialogTemplate& dialog_;
  DialogUnits units_;
  std::function<void(int32_t)> clicked_;
  std::map<int32_t, QWidget*> controls_;
  std::map<int32_t, Clip> clips_;
};
