// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace dustwick {

// One line of a screen's header that tells something: a symbol and a text
// in the callout font, both in one colour role, followed by any controls
// that belong to it (a command to copy, a button). A text alone wraps when
// the row is too narrow; one with controls after it keeps to one line. Its
// tooltip covers the whole row.
class Notice : public QWidget {
    Q_OBJECT

public:
    Notice(Symbol symbol, Theme::Role role, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // Puts `widget` after the text (and after those added before), 6 points
    // apart; the notice takes it over. A widget deleted later simply leaves.
    void addAccessory(QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Symbols and colours are taken from the palette when it changes.
    void showColours();

    Symbol m_symbolShown;
    Theme::Role m_role;
    QLabel* m_symbol;
    QLabel* m_text;
    QHBoxLayout* m_layout;
};

} // namespace dustwick
