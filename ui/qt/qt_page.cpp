#include "ui/qt/qt_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ui/qt/pictures.h"
#include "wizard/wizard_numbers.h"

namespace {

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

QtPage::QtPage(const DialogTemplate& dialog, const DialogUnits& units, std::function<void(int32_t)> clicked,
               QWidget* parent)
    : QWidget(parent), dialog_(dialog), units_(units), clicked_(std::move(clicked)) {
  setObjectName(QStringLiteral("page%1").arg(dialog.number));
  setFixedSize(units_.x(dialog.width), units_.y(dialog.height));
  for (const DialogControl& control : dialog.controls) {
    QWidget* widget = make(control);
    widget->setGeometry(placeOf(control));
    fitText(*widget);
    widget->setEnabled(!control.disabled);
    if (control.id >= 0) {
      widget->setObjectName(QStringLiteral("control%1").arg(control.id));
      controls_[control.id] = widget;
    }
  }
}

QtPage::~QtPage() = default;

// A text the desktop's font makes longer than its place would be cut off:
// a text takes the lines it needs, a button the width its label needs.
void QtPage::fitText(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    if (label->pixmap().isNull() && label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height())
        label->resize(label->width(), needed);
    }
    return;
  }
  auto* button = qobject_cast<QAbstractButton*>(&widget);
  if (!button)
    return;
  // A push button's own least width is the toolkit's taste, not its label's
  // need: only the label is measured there.
  const int wanted = qobject_cast<QPushButton*>(button) ? button->fontMetrics().horizontalAdvance(button->text()) +
                                                              2 * button->fontMetrics().averageCharWidth()
                                                        : button->sizeHint().width();
  if (wanted > button->width())
    button->resize(wanted, button->height());
}

QRect QtPage::placeOf(const DialogControl& control) const {
  QRect place = units_.rect(control.x, control.y, control.width, control.height);
  if (control.kind == ControlKind::DropDownList) {
    // The template gives a drop-down list the height it has when open; shut,
    // it is as high as the toolkit draws one.
    place.setHeight(std::max(units_.y(12), QComboBox().sizeHint().height()));
  } else if (control.kind == ControlKind::EtchedLine) {
    place.setHeight(2);
  } else if (control.kind == ControlKind::Picture) {
    // The system shows a picture at its own size, drawn for the page: the
    // header spans the page's width, the splash picture fills the page,
    // whatever frame the template gives them.
    const QRect page(QPoint(), QSize(units_.x(dialog_.width), units_.y(dialog_.height)));
    place.setRight(page.right());
    place = place.intersected(page);
  }
  return place;
}

QWidget* QtPage::make(const DialogControl& control) {
  const QString text = QString::fromUtf8(control.text);
  switch (control.kind) {
  case ControlKind::Picture: {
    auto* picture = new QLabel(this);
    // The font's dialog units make the page a little larger or smaller
    // than the picture: it is fitted to its place.
    picture->setPixmap(Pictures::bitmap(control.bitmap)
                           .scaled(placeOf(control).size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
  }
  case ControlKind::EtchedLine: {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  }
  case ControlKind::Text: {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment((control.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
  }
  case ControlKind::RichEdit: {
    auto* edit = new QPlainTextEdit(this);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setPlainText(text);
    return edit;
  }
  case ControlKind::RadioButton:
  case ControlKind::CheckBox:
  case ControlKind::PushButton: {
    QAbstractButton* button;
    if (control.kind == ControlKind::RadioButton) {
      auto* radio = new QRadioButton(text, this);
      // The radio buttons of a page are one group, kept by userClicked:
      // the core must be free to check and uncheck any of them itself.
      radio->setAutoExclusive(false);
      button = radio;
    } else if (control.kind == ControlKind::CheckBox) {
      button = new QCheckBox(text, this);
    } else {
      button = new QPushButton(text, this);
    }
    const DialogControl* item = &control;
    connect(button, &QAbstractButton::clicked, this, [this, item] { userClicked(*item); });
    return button;
  }
  case ControlKind::DropDownList: {
    auto* list = new QComboBox(this);
    list->setEditable(false);
    return list;
  }
  case ControlKind::EditBox:
    return new QLineEdit(text, this);
  case ControlKind::Animation: {
    auto* screen = new QLabel(this);
    screen->setAlignment(Qt::AlignCenter);
    return screen;
  }
  }
  return new QWidget(this);
}

void QtPage::userClicked(const DialogControl& control) {
  if (control.kind == ControlKind::RadioButton) {
    // As the system keeps a group of radio buttons: the one clicked is
    // checked, every other one of the page unchecked.
    for (const auto& [id, widget] : controls_)
      if (auto* radio = qobject_cast<QRadioButton*>(widget))
        radio->setChecked(id == control.id);
  }
  if (control.id >= 0 && clicked_)
    clicked_(control.id);
}

QWidget* QtPage::control(int32_t id) const {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

template <typename Widget> Widget* QtPage::as(int32_t id) const { return qobject_cast<Widget*>(control(id)); }

std::string QtPage::text(int32_t id) {
  if (auto* label = as<QLabel>(id))
    return toUtf8(label->text());
  if (auto* line = as<QLineEdit>(id))
    return toUtf8(line->text());
  if (auto* button = as<QAbstractButton>(id))
    return toUtf8(button->text());
  if (auto* edit = as<QPlainTextEdit>(id))
    return toUtf8(edit->toPlainText());
  if (auto* list = as<QComboBox>(id))
    return toUtf8(list->currentText());
  return std::string();
}

void QtPage::setText(int32_t id, const std::string& text) {
  const QString value = fromUtf8(text);
  if (auto* label = as<QLabel>(id))
    label->setText(value);
  else if (auto* line = as<QLineEdit>(id))
    line->setText(value);
  else if (auto* button = as<QAbstractButton>(id))
    button->setText(value);
  else if (auto* edit = as<QPlainTextEdit>(id))
    edit->setPlainText(value);
}

void QtPage::showPlainText(int32_t id, const std::string& text) {
  if (auto* edit = as<QPlainTextEdit>(id)) {
    // A line break is one break here, not a CR and a break.
    edit->setPlainText(fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edit->setReadOnly(true);
    edit->moveCursor(QTextCursor::Start);
  }
}

void QtPage::makeBold(int32_t id) {
  if (QWidget* widget = control(id)) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
  }
}

bool QtPage::checked(int32_t id) {
  auto* button = as<QAbstractButton>(id);
  return button && button->isChecked();
}

void QtPage::setChecked(int32_t id, bool checked) {
  if (auto* button = as<QAbstractButton>(id))
    button->setChecked(checked);
}

void QtPage::setEnabled(int32_t id, bool enabled) {
  if (QWidget* widget = control(id))
    widget->setEnabled(enabled);
}

void QtPage::setVisible(int32_t id, bool visible) {
  if (QWidget* widget = control(id))
    widget->setVisible(visible);
}

int QtPage::listCount(int32_t id) {
  auto* list = as<QComboBox>(id);
  return list ? list->count() : 0;
}

std::string QtPage::listEntry(int32_t id, int index) {
  auto* list = as<QComboBox>(id);
  return list && index >= 0 && index < list->count() ? toUtf8(list->itemText(index)) : std::string();
}

// The lists keep their entries sorted, ignoring case, as the dialogs' sorted
// lists do; an entry equal to others goes after them.
int QtPage::addListEntry(int32_t id, const std::string& text) {
  auto* list = as<QComboBox>(id);
  if (!list)
    return -1;
  const QString entry = fromUtf8(text);
  int at = 0;
  while (at < list->count() && QString::compare(list->itemText(at), entry, Qt::CaseInsensitive) <= 0)
    ++at;
  const int selected = list->currentIndex();
  list->insertItem(at, entry);
  // The toolkit selects the first entry of an empty list by itself; the
  // page's own selection is what counts.
  list->setCurrentIndex(selected < 0 ? -1 : (selected >= at ? selected + 1 : selected));
  return at;
}

void QtPage::deleteListEntry(int32_t id, int index) {
  auto* list = as<QComboBox>(id);
  if (!list || index < 0 || index >= list->count())
    return;
  const int selected = list->currentIndex();
  list->removeItem(index);
  list->setCurrentIndex(selected == index ? -1 : (selected > index ? selected - 1 : selected));
}

int QtPage::selection(int32_t id) {
  auto* list = as<QComboBox>(id);
  return list ? list->currentIndex() : -1;
}

void QtPage::select(int32_t id, int index) {
  if (auto* list = as<QComboBox>(id))
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void QtPage::openClip(int32_t id, int32_t clipResource) {
  auto* screen = as<QLabel>(id);
  if (!screen)
    return;
  Clip& clip = clips_[id];
  clip.frames = Pictures::clipFrames(clipResource);
  clip.frame = 0;
  if (!clip.timer) {
    clip.timer = new QTimer(this);
    clip.timer->setInterval(Pictures::clipFrameMilliseconds());
    connect(clip.timer, &QTimer::timeout, this, [this, id, screen] {
      Clip& playing = clips_[id];
      if (playing.frames.isEmpty())
        return;
      playing.frame = (playing.frame + 1) % playing.frames.size();
      screen->setPixmap(playing.frames[playing.frame]);
    });
  }
  screen->setPixmap(clip.frames.isEmpty() ? QPixmap() : clip.frames.first());
}

void QtPage::playClip(int32_t id) {
  auto found = clips_.find(id);
  if (found != clips_.end() && found->second.timer && !found->second.frames.isEmpty())
    found->second.timer->start();
}

void QtPage::stopClip(int32_t id) {
  auto found = clips_.find(id);
  if (found != clips_.end() && found->second.timer)
    found->second.timer->stop();
}

void QtPage::closeClip(int32_t id) {
  stopClip(id);
  auto found = clips_.find(id);
  if (found != clips_.end())
    found->second.frames.clear();
  if (auto* screen = as<QLabel>(id))
    screen->clear();
}

bool QtPage::clipPlaying(int32_t id) const {
  auto found = clips_.find(id);
  return found != clips_.end() && found->second.timer && found->second.timer->isActive();
}

void QtPage::repaint() { QWidget::repaint(); }
