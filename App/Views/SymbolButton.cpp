// SPDX-License-Identifier: MIT
#include "App/Views/SymbolButton.h"

#include "App/Desktop/Symbols.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace dustwick {

// Three things follow from the constructor. The icon is built once from the symbol and role. The
// fade animates from 0 to 1 with an ease-out curve. Every step of the fade repaints the button.
SymbolButton::SymbolButton(Symbol symbol, Theme::Role role, const QString& toolTip, QWidget* parent)
    : QToolButton(parent), m_symbol(symbol), m_role(role) {
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(16, 16));
    setIcon(Symbols::icon(symbol, role));
    setHelp(toolTip);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // At the end of a fade the old icon is dropped, so paintEvent goes back to the plain
    // tool-button drawing, and one more repaint shows that.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        m_previousIcon = QIcon();
        update();
    });
}

void SymbolButton::setSymbol(Symbol symbol, Theme::Role role, std::chrono::milliseconds duration) {
    // Asking again for the symbol and role already shown does nothing, so a fade already running
    // is not restarted.
    if (symbol == m_symbol && role == m_role)
        return;
    m_fade.stop();
    // With a duration of zero or less there is no previous icon, so the change is immediate.
    // Otherwise the icon shown now fades out. If a fade was cut short, that is the new icon of the
    // interrupted fade.
    m_previousIcon = duration.count() > 0 ? icon() : QIcon();
    m_symbol = symbol;
    m_role = role;
    setIcon(Symbols::icon(symbol, role));
    // If the button had no icon before the change, there is nothing to fade from, and the new icon
    // simply appears.
    if (!m_previousIcon.isNull()) {
        m_fade.setDuration(static_cast<int>(duration.count()));
        m_fade.start();
    }
}

void SymbolButton::setHelp(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

void SymbolButton::paintEvent(QPaintEvent* event) {
    if (m_previousIcon.isNull()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Mid-change: the button's frame as usual, then both symbols in the
    // icon's place, each at its share of the fade.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Clearing the option's icon makes the style draw only the frame, hover and press state,
    // leaving the icon's place empty for the two symbols.
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const double progress = m_fade.currentValue().toDouble();
    // The icon-sized square is centred in the button. For a 28×28 button and a 16×16 icon it spans
    // pixels 6 to 21 on each axis.
    QRect target(QPoint(), iconSize());
    target.moveCenter(rect().center());
    // A disabled button cross-fades its greyed icons.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The two opacities always add up to one. At progress 0.25 the old symbol is drawn at 0.75 and
    // the new one at 0.25.
    painter.setOpacity(1.0 - progress);
    m_previousIcon.paint(&painter, target, Qt::AlignCenter, mode);
    painter.setOpacity(progress);
    icon().paint(&painter, target, Qt::AlignCenter, mode);
}

} // namespace dustwick
