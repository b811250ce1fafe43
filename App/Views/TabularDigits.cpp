// SPDX-License-Identifier: MIT
#include "App/Views/TabularDigits.h"

#include <QPainter>
#include <algorithm>

namespace dustwick::TabularDigits {

namespace {

// Only the advances of the ASCII digits '0' to '9' are compared. The widest becomes the cell width
// for every digit.
qreal digitWidth(const QFontMetricsF& metrics) {
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

} // namespace

qreal width(const QFontMetricsF& metrics, const QString& text) {
    const qreal cell = digitWidth(metrics);
    qreal total = 0;
    // QChar::isDigit also accepts non-ASCII decimal digits, and those take the cell width too.
    for (const QChar character : text)
        total += character.isDigit() ? cell : metrics.horizontalAdvance(character);
    return total;
}

void drawRightAligned(QPainter& painter, const QRectF& rect, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const qreal cell = digitWidth(metrics);
    // Adding half of ascent minus descent to the centre centres the glyph box vertically. With
    // centre y 10, ascent 12 and descent 4, the baseline is at 14.
    const qreal baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    // Starting at the right edge minus the total width makes the text end at rect.right(). Text
    // wider than `rect` runs past its left edge.
    qreal x = rect.right() - width(metrics, text);
    for (const QChar character : text) {
        if (character.isDigit()) {
            const qreal advance = metrics.horizontalAdvance(character);
            // Each digit is centred in its cell. With a cell of 7 and an advance of 6, the digit
            // starts half a pixel in.
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(character));
            x += cell;
        } else {
            painter.drawText(QPointF(x, baseline), QString(character));
            x += metrics.horizontalAdvance(character);
        }
    }
}

} // namespace dustwick::TabularDigits
