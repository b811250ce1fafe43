// SPDX-License-Identifier: MIT
#include "App/Views/TagCapsule.h"

#include "App/Desktop/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

namespace dustwick::TagCapsule {

namespace {

constexpr qreal horizontalPadding = 6;
constexpr qreal verticalPadding = 1;

} // namespace

QFont font(const QFont& base) {
    // The capsule's font is the small-caption style, derived from the row's own font.
    return Theme::font(Theme::TextStyle::smallCaption, base);
}

QSizeF size(const QFont& base, const QString& text) {
    const QFontMetricsF metrics(font(base));
    // Padding is added on both sides of each axis. A text advance of 30 and a line height of 14
    // give a 42×16 capsule.
    return {metrics.horizontalAdvance(text) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void paint(QPainter& painter, const QRectF& rect, const QFont& base, const QString& text,
           const QPalette& palette) {
    // Saving and restoring leaves the caller's pen, brush, font and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(Theme::Role::chipFill, palette));
    // A radius of half the height makes both ends semicircles.
    const qreal radius = rect.height() / 2;
    painter.drawRoundedRect(rect, radius, radius);
    painter.setFont(font(base));
    painter.setPen(Theme::color(Theme::Role::secondaryText, palette));
    // The text is centred in `rect` and is not elided, so `rect` should come from size().
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace dustwick::TagCapsule
