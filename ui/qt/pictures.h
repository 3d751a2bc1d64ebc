#pragma once
// The pages' pictures and the copy clip, the same the Windows program shows:
// drawn at build time by tools/make_program_art.py and carried as the
// toolkit's resources.

#include <QPixmap>
#include <QVector>

namespace Pictures {

// Bitmap resources by number: 129 the header (704 x 57), 169 the splash
// picture with the product's name (700 x 500). A null pixmap for a number
// the program has no picture for.
QPixmap bitmap(int number);

// The frames of clip resource `number`, at their own size; empty for an
// unknown clip.
QVector<QPixmap> clipFrames(int number);
// The time between two frames of the clip.
int clipFrameMilliseconds();

} // namespace Pictures
