// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPalette;

// A short word on a faint capsule, beside a row's name: the confidence of a
// leftover, the kind of a startup item. The text is in the smallest caption
// font and the secondary colour, padded 6 points left and right and 1 above
// and below, on the chip colour.
namespace dustwick::TagCapsule {

// The capsule's font for a row drawn in `base`.
QFont font(const QFont& base);

// The room the capsule of `text` takes.
QSizeF size(const QFont& base, const QString& text);

// Draws the capsule of `text` in `rect` (of `size`), in the colours of
// `palette`.
void paint(QPainter& painter, const QRectF& rect, const QFont& base, const QString& text,
           const QPalette& palette);

} // namespace dustwick::TagCapsule
