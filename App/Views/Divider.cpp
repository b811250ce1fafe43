// SPDX-License-Identifier: MIT
#include "App/Views/Divider.h"

#include <QPainter>

namespace dustwick {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QColor line = palette().color(QPalette::Text);
    // The text colour at 12% opacity follows the palette, so the line stays faint on light and
    // dark backgrounds.
    line.setAlphaF(0.12f);
    QPainter(this).fillRect(rect(), line);
}

} // namespace dustwick
