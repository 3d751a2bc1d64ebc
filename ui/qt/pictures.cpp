#include "ui/qt/pictures.h"

#include <QBitmap>
#include <QImage>

#include "program_art.h"
#include "wizard/wizard_numbers.h"

namespace Pictures {

QPixmap bitmap(int number) {
  if (number == Resource::HeaderBitmap)
    return QPixmap(QStringLiteral(":/art/header.bmp"));
  if (number == Resource::SplashBitmap)
    return QPixmap(QStringLiteral(":/art/splash.bmp"));
  return QPixmap();
}

QVector<QPixmap> clipFrames(int number) {
  QVector<QPixmap> frames;
  if (number != Resource::CopyClip)
    return frames;
  const QImage strip(QStringLiteral(":/art/copying.bmp"));
  if (strip.isNull())
    return frames;
  // The frames are painted on the page's colour: their own pixels of it are
  // left out, so the page shows through, as the system's animation control
  // does with a transparent clip.
  const QRgb ground = strip.pixel(0, 0);
  for (int frame = 0; frame < ProgramArt::clipFrameCount; ++frame) {
    QPixmap picture = QPixmap::fromImage(
        strip.copy(0, frame * ProgramArt::clipFrameHeight, ProgramArt::clipFrameWidth, ProgramArt::clipFrameHeight));
    picture.setMask(picture.createMaskFromColor(QColor(ground), Qt::MaskInColor));
    frames.push_back(picture);
  }
  return frames;
}

int clipFrameMilliseconds() { return ProgramArt::clipFrameMilliseconds; }

} // namespace Pictures
