// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dustwick {

// A screen with nothing to list: a large symbol, a title and a description,
// centred, in the secondary colour but for the title.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(Symbol symbol, const QString& title, const QString& description,
               QWidget* parent = nullptr);

    QString title() const;
    QString description() const;
    void setTitle(const QString& title);
    void setDescription(const QString& description);

    // A push button under the description, centred; several stack in the
    // order added. The caller connects it.
    QPushButton* addButton(const QString& text, const QString& objectName);

private:
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_description;
    QVBoxLayout* m_column;
    Symbol m_symbolShown;

    void showSymbol();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace dustwick
