#pragma once
// The pictures of the pages and the clip of the copy, drawn by the program
// itself: the header across the top of the interior pages, the splash
// picture that covers the first page, and the frames of the animation shown
// while the content goes to the key.

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

namespace Pictures {

// Bitmap resources by number: 129 the header (704 x 57), 169 the splash
// picture (700 x 500). `title` is written on the splash picture. A null
// pixmap for a number the program has no picture for.
QPixmap bitmap(int number, const QString& title);

// The frames of clip resource `number` at `size`; empty for an unknown clip.
QVector<QPixmap> clipFrames(int number, QSize size);
// The time between two frames of a clip.
constexpr int clipFrameMilliseconds = 80;

} // namespace Pictures
