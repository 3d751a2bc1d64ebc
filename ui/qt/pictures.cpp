#include "ui/qt/pictures.h"

#include <QLinearGradient>

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "wizard/wizard_numbers.h"

namespace Pictures {

namespace {

constexpr int clipFrameCount = 24;

const QColor deep(11, 32, 48);
const QColor light(190, 214, 226);
const QColor accent(236, 150, 44);

// A USB key lying on its side, its plug to the right.
void drawKey(QPainter& painter, const QRectF& body) {
  QRectF plug(body.right(), body.top() + body.height() * 0.25, body.width() * 0.28, body.height() * 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(200, 204, 210));
  painter.drawRect(plug);
  painter.setBrush(deep.darker(130));
  const qreal hole = plug.height() * 0.22;
  painter.drawRect(QRectF(plug.left() + plug.width() * 0.25, plug.top() + hole, plug.width() * 0.18, hole));
  painter.drawRect(QRectF(plug.left() + plug.width() * 0.6, plug.top() + hole, plug.width() * 0.18, hole));
  painter.setBrush(accent);
  painter.drawRoundedRect(body, body.height() * 0.18, body.height() * 0.18);
}

// A disc seen from above.
void drawDisc(QPainter& painter, const QPointF& centre, qreal radius, qreal turn) {
  painter.setPen(Qt::NoPen);
  QConicalGradient shine(centre, turn);
  shine.setColorAt(0.0, QColor(235, 240, 245));
  shine.setColorAt(0.25, QColor(170, 190, 210));
  shine.setColorAt(0.5, QColor(235, 240, 245));
  shine.setColorAt(0.75, QColor(170, 190, 210));
  shine.setColorAt(1.0, QColor(235, 240, 245));
  painter.setBrush(shine);
  painter.drawEllipse(centre, radius, radius);
  painter.setBrush(deep);
  painter.drawEllipse(centre, radius * 0.18, radius * 0.18);
}

// Bold white-ish lettering of the given height in pixels.
void useTitleFont(QPainter& painter, int pixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(235, 242, 248));
}

QPixmap header() {
  QPixmap picture(704, 57);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 704, 0);
  fill.setColorAt(0, deep);
  fill.setColorAt(0.6, deep.lighter(160));
  fill.setColorAt(1, light);
  painter.fillRect(picture.rect(), fill);
  useTitleFont(painter, 26);
  painter.drawText(QRect(18, 0, 400, 57), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tarnwick"));
  drawDisc(painter, QPointF(600, 28), 20, 30);
  drawKey(painter, QRectF(630, 19, 34, 18));
  return picture;
}

QPixmap splash(const QString& title) {
  QPixmap picture(700, 500);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 500);
  fill.setColorAt(0, deep);
  fill.setColorAt(1, deep.lighter(220));
  painter.fillRect(picture.rect(), fill);
  painter.setPen(QPen(light, 2));
  for (int line = 0; line < 6; ++line)
    painter.drawLine(QPointF(0, 440 + line * 12), QPointF(700, 400 + line * 20));
  drawDisc(painter, QPointF(210, 200), 95, 60);
  drawKey(painter, QRectF(370, 170, 150, 60));
  useTitleFont(painter, 34);
  painter.drawText(QRect(0, 330, 700, 60), Qt::AlignCenter, title);
  return picture;
}

// Blocks travel from a disc on the left to a key on the right.
QPixmap clipFrame(int frame, QSize size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal h = size.height();
  const qreal w = size.width();
  drawDisc(painter, QPointF(h * 0.5, h * 0.5), h * 0.45, frame * 360.0 / clipFrameCount);
  const QRectF key(w - h * 1.7, h * 0.3, h * 1.1, h * 0.4);
  drawKey(painter, key);
  const qreal from = h * 1.05, to = key.left() - h * 0.25;
  painter.setBrush(accent.lighter(120));
  for (int block = 0; block < 4; ++block) {
    const qreal along = std::fmod((frame + block * clipFrameCount / 4.0) / clipFrameCount, 1.0);
    const qreal x = from + (to - from) * along;
    painter.drawRect(QRectF(x, h * 0.42, h * 0.16, h * 0.16));
  }
  return picture;
}

} // namespace

QPixmap bitmap(int number, const QString& title) {
  if (number == Resource::HeaderBitmap)
    return header();
  if (number == Resource::SplashBitmap)
    return splash(title);
  return QPixmap();
}

QVector<QPixmap> clipFrames(int number, QSize size) {
  QVector<QPixmap> frames;
  if (number != Resource::CopyClip || size.isEmpty())
    return frames;
  for (int frame = 0; frame < clipFrameCount; ++frame)
    frames.push_back(clipFrame(frame, size));
  return frames;
}

} // namespace Pictures
