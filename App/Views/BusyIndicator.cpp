// SPDX-License-Identifier: MIT
#include "App/Views/BusyIndicator.h"

#include "App/Desktop/Theme.h"

#include <QPainter>
#include <cmath>

namespace dustwick {

namespace {

constexpr int spokes = 12;

} // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The value runs from 0 to 12 each second and loops without end (−1), so the leading spoke
    // moves about every 83 ms.
    m_turn.setStartValue(0);
    m_turn.setEndValue(spokes);
    m_turn.setDuration(1000);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // The end value 12 is the same position as 0, hence the modulo.
    const int leading = m_turn.currentValue().toInt() % spokes;
    QColor colour = Theme::color(Theme::Role::primaryText, palette());
    QPen pen(colour, side / 12.0, Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The leading spoke is the strongest; those behind it fade.
        const int behind = (leading - spoke + spokes) % spokes;
        colour.setAlphaF(static_cast<float>(0.85 - 0.06 * behind));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * spoke / spokes);
        // Each spoke runs from 22% to 42% of the side out from the centre.
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}

void BusyIndicator::showEvent(QShowEvent* event) {
    // Starting on show and stopping on hide keeps a hidden indicator from repainting.
    m_turn.start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    m_turn.stop();
    QWidget::hideEvent(event);
}

} // namespace dustwick
