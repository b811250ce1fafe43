// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QWidget>

namespace dustwick {

// One symbol, not clickable, tinted to a colour role whenever it is drawn,
// so that it follows a change of appearance. Its accessible name is the
// symbol's.
class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    SymbolLabel(Symbol symbol, Theme::Role role, int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    Theme::Role m_role;
    int m_size;
};

} // namespace dustwick
