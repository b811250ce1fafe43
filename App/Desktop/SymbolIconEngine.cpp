// SPDX-License-Identifier: MIT
#include "App/Desktop/SymbolIconEngine.h"

#include "App/Desktop/Symbols.h"

#include <QGuiApplication>
#include <QPainter>

namespace dustwick {

SymbolIconEngine::SymbolIconEngine(Symbol symbol, Theme::Role role)
    : m_symbol(symbol), m_role(role) {}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    // Without a paint device the ratio is 1. `rect` is in logical pixels, so a 16×16 rect at ratio
    // 2 is drawn as a 32×32 pixmap, and setting its ratio makes it fill the 16×16 rect sharply.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = draw(rect.size() * ratio, mode);
    pixmap.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, pixmap);
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    // Here the size is taken as device pixels and no ratio is set on the result.
    return draw(size, mode);
}

// QIcon asks with the size already in device pixels and sets the pixel
// ratio on the answer itself.
QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal) {
    return draw(size, mode);
}

// Only symbol and role are copied: the colour is looked up from the palette each time the icon is
// drawn.
QIconEngine* SymbolIconEngine::clone() const {
    return new SymbolIconEngine(m_symbol, m_role);
}

QString SymbolIconEngine::key() const {
    return QStringLiteral("dustwick-symbol");
}

QString SymbolIconEngine::iconName() {
    return QString::fromUtf8(Symbols::name(m_symbol));
}

bool SymbolIconEngine::isNull() {
    // Null exactly when the theme lacks the symbol's icon, the case in which Symbols::render
    // returns a transparent image.
    return QIcon::fromTheme(Symbols::themeIconName(m_symbol)).isNull();
}

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const {
    const QPalette palette = QGuiApplication::palette();
    // Selected ignores the role. Disabled keeps the role's colour at 40% of its alpha: secondary
    // text at alpha 0.5 becomes 0.2.
    if (mode == QIcon::Selected)
        return palette.color(QPalette::HighlightedText);
    QColor color = Theme::color(m_role, palette);
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * 0.4f);
    return color;
}

QPixmap SymbolIconEngine::draw(const QSize& pixelSize, QIcon::Mode mode) const {
    // Symbols are square: a wider box gets the symbol centred in it.
    const int side = std::min(pixelSize.width(), pixelSize.height());
    // expandedTo keeps the pixmap at least 1×1, so a zero or negative size still yields a valid
    // transparent pixmap.
    QPixmap pixmap(pixelSize.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    if (side <= 0)
        return pixmap;
    QPainter painter(&pixmap);
    // For a 40×24 box the side is 24 and the symbol lands at x 8, y 0.
    painter.drawImage((pixelSize.width() - side) / 2, (pixelSize.height() - side) / 2,
                      Symbols::render(m_symbol, side, colorFor(mode)));
    return pixmap;
}

} // namespace dustwick
