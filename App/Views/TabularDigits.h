// SPDX-License-Identifier: MIT
#pragma once

#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;

// Text whose digits all take the width of the widest, so that sizes line up
// in a column and do not shift as they change. The interface font's digits
// are proportional, and Qt 6.4 cannot switch on a font's tabular figures.
namespace dustwick::TabularDigits {

// The width `text` takes when drawn so.
qreal width(const QFontMetricsF& metrics, const QString& text);

// Draws `text` in the painter's font and pen, each digit centred in a cell
// of the widest digit's width, right-aligned in `rect` and centred
// vertically.
void drawRightAligned(QPainter& painter, const QRectF& rect, const QString& text);

} // namespace dustwick::TabularDigits
