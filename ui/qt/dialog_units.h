#pragma once
// Dialog units to pixels, as the dialogs were laid out: a horizontal unit is
// a quarter of the font's average character width, a vertical one an eighth
// of its height. The pages keep their proportions in whatever font the
// desktop gives them.

#include <QFont>
#include <QRect>

class DialogUnits {
public:
  explicit DialogUnits(const QFont& font);

  int x(int units) const { return (units * baseWidth_ + 2) / 4; }
  int y(int units) const { return (units * baseHeight_ + 4) / 8; }
  QRect rect(int left, int top, int width, int height) const;

  int baseWidth() const { return baseWidth_; }
  int baseHeight() const { return baseHeight_; }

private:
  int baseWidth_;
  int baseHeight_;
};

// The font the pages are shown in: one of the desktop's sans-serif faces at
// the size the dialogs were drawn for, with a face that has the Japanese
// characters for the Japanese pages.
QFont dialogFont(bool japanese);
