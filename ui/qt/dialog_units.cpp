#include "ui/qt/dialog_units.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  // The average width is taken over the letters of both cases, rounded,
  // which is how the dialogs' own system measures it.
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseWidth_ = (letters / 26 + 1) / 2;
  baseHeight_ = metrics.height();
  if (baseWidth_ < 1)
    baseWidth_ = 1;
  if (baseHeight_ < 1)
    baseHeight_ = 1;
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
  return QRect(x(left), y(top), x(left + width) - x(left), y(top + height) - y(top));
}

QFont dialogFont(bool japanese) {
  QFont font(japanese ? QStringLiteral("IPAPGothic") : QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(japanese ? 12 : 11);
  return font;
}
