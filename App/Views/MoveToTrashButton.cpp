// SPDX-License-Identifier: MIT
#include "App/Views/MoveToTrashButton.h"

#include <QPainter>
#include <QShortcut>

namespace dustwick {

namespace {

constexpr qreal radius = 5;

} // namespace

MoveToTrashButton::MoveToTrashButton(QWidget* parent) : QPushButton(tr("Move to Trash…"), parent) {
    setObjectName(QStringLiteral("moveToTrashButton"));
}

void MoveToTrashButton::bindReturnKey(QWidget& content) {
    // Return and keypad Enter are separate keys, so each gets its own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &content);
        shortcut->setObjectName(QStringLiteral("defaultButtonShortcut"));
        // The shortcut fires only while focus is within `content` or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &content, [&content] {
            // The first visible and enabled button found among the descendants is clicked; any
            // others stay untouched.
            for (MoveToTrashButton* button : content.findChildren<MoveToTrashButton*>()) {
                if (button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
            }
        });
    }
}

void MoveToTrashButton::paintEvent(QPaintEvent*) {
    // Fusion lightens an accent-coloured button until its white text is
    // hard to read: the button is drawn here, in the palette's colours.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // The body is inset 2 on each side, leaving room for the focus ring drawn at an inset of 1
    // with a pen 2 wide.
    const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor text;
    if (isEnabled()) {
        QColor fill = colours.color(QPalette::Highlight);
        if (isDown())
            fill = fill.darker(120);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        text = colours.color(QPalette::HighlightedText);
    } else {
        painter.setPen(QPen(colours.color(QPalette::Mid), 1));
        painter.setBrush(colours.color(QPalette::Button));
        // Disabled, it takes the button colour with a Mid outline and the disabled text colour.
        text = colours.color(QPalette::Disabled, QPalette::ButtonText);
    }
    painter.drawRoundedRect(body, radius, radius);
    if (hasFocus()) {
        QColor ring = colours.color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    painter.setPen(text);
    // The label is centred in the inset body, not in the full rect.
    painter.drawText(body, Qt::AlignCenter, this->text());
}

} // namespace dustwick
