// SPDX-License-Identifier: MIT
#include "App/Views/SymbolLabel.h"

#include "App/Desktop/Symbols.h"

#include <QPainter>

namespace dustwick {

SymbolLabel::SymbolLabel(Symbol symbol, Theme::Role role, int size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_role(role), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The accessible name is set only here, from the symbol's name read as UTF-8.
    setAccessibleName(QString::fromUtf8(Symbols::name(symbol)));
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect square(0, 0, m_size, m_size);
    square.moveCenter(rect().center());
    // The icon is fetched on every paint, so the current colour of the role applies. The m_size
    // square is centred in the widget and is not clipped to a smaller widget.
    Symbols::icon(m_symbol, m_role).paint(&painter, square);
}

} // namespace dustwick
