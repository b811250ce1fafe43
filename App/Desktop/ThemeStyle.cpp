// SPDX-License-Identifier: MIT
#include "App/Desktop/ThemeStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace dustwick {

// Fusion is made by the style factory and given to QProxyStyle as its base, so every element this
// class does not draw itself is drawn as Fusion draws it.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    // Fusion draws an item view's check box as a check box, through us.
    if (element != PE_IndicatorCheckBox) {
        // Every primitive other than the check box indicator goes to Fusion unchanged.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    const bool isOn = option->state & State_On;
    const bool isPartial = option->state & State_NoChange;
    const bool isEnabled = option->state & State_Enabled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!isEnabled)
        painter->setOpacity(0.5);
    // The box is square, as wide as the shorter side of the option's rectangle and centred in it:
    // a 16 by 13 rectangle gives a 13 by 13 box.
    const qreal side = std::min(option->rect.width(), option->rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    // A half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two pixels.
    box.adjust(0.5, 0.5, -0.5, -0.5);
    QColor outline = palette.color(QPalette::Text);
    // Ticked and partial boxes share the accent fill and a 15% darker outline; pressing darkens
    // the fill to match the outline.
    if (isOn || isPartial) {
        const QColor accent = palette.color(QPalette::Highlight);
        painter->setPen(QPen(accent.darker(115), 1));
        painter->setBrush(option->state & State_Sunken ? accent.darker(115) : accent);
    } else {
        // An unticked box is outlined in the text colour at 35% opacity, or 55% under the mouse,
        // over the base colour.
        outline.setAlphaF(option->state & State_MouseOver ? 0.55f : 0.35f);
        painter->setPen(QPen(outline, 1));
        painter->setBrush(palette.color(QPalette::Base));
    }
    painter->drawRoundedRect(box, 3, 3);
    if (isOn || isPartial) {
        // The mark is an eighth of the side wide, so 2 pixels on a 16-pixel box.
        QPen mark(palette.color(QPalette::HighlightedText), side / 8.0, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        // The mark stays inside the middle 56% of the box, after 22% is taken from each side.
        const QRectF inner = box.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22);
        if (isPartial) {
            painter->drawLine(QPointF(inner.left(), inner.center().y()),
                              QPointF(inner.right(), inner.center().y()));
        } else {
            QPainterPath tick;
            // The tick starts at the left, 55% down, dips to 38% across near the bottom, then
            // rises to the top right at 10% down.
            tick.moveTo(inner.left(), inner.top() + inner.height() * 0.55);
            tick.lineTo(inner.left() + inner.width() * 0.38,
                        inner.bottom() - inner.height() * 0.05);
            tick.lineTo(inner.right(), inner.top() + inner.height() * 0.1);
            painter->drawPath(tick);
        }
    }
    // Restoring undoes the antialiasing, opacity, pen and brush set above, so the caller's painter
    // is as it was.
    painter->restore();
}

} // namespace dustwick
