// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QIcon>
#include <QToolButton>
#include <QVariantAnimation>
#include <chrono>

namespace dustwick {

// A borderless button that shows one symbol, tinted to a colour role. Its
// tooltip is also its accessible name. A change of symbol may be animated:
// the old symbol fades out where it stands while the new one fades in.
class SymbolButton : public QToolButton {
    Q_OBJECT

public:
    SymbolButton(Symbol symbol, Theme::Role role, const QString& toolTip,
                 QWidget* parent = nullptr);

    Symbol symbol() const { return m_symbol; }
    Theme::Role role() const { return m_role; }

    // Shows `symbol` in `role`'s colour, fading over `duration` (at once
    // when zero).
    void setSymbol(Symbol symbol, Theme::Role role,
                   std::chrono::milliseconds duration = std::chrono::milliseconds(0));

    // Sets the tooltip and the accessible name together.
    void setHelp(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    Theme::Role m_role;
    QIcon m_previousIcon;
    QVariantAnimation m_fade;
};

} // namespace dustwick
