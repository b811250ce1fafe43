// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QIconEngine>

namespace dustwick {

// Draws a symbol (Symbols::render) at whatever size and pixel ratio it is
// asked for, in the colour of its role in the application's palette at that
// moment. UI thread only.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(Symbol symbol, Theme::Role role);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;

private:
    QColor colorFor(QIcon::Mode mode) const;
    QPixmap draw(const QSize& pixelSize, QIcon::Mode mode) const;

    Symbol m_symbol;
    Theme::Role m_role;
};

} // namespace dustwick
