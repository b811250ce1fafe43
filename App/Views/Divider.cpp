// SPDX-License-Identifier: MIT
#include "App/Views/Divider.h"

#include "App/Desktop/Theme.h"

#include <QPainter>

namespace dustwick {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor line = Theme::color(Theme::Role::primaryText, palette());
    line.setAlphaF(0.12f);
    painter.fillRect(rect(), line);
}

} // namespace dustwick
