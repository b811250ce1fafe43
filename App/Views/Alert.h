// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Theme.h"

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QPushButton;

namespace dustwick {

// A window's alert: a symbol, a bold title, a message and its buttons,
// laid out in the order this desktop puts dialog buttons in. Escape, or
// closing the window, rejects it, as the cancel role does. The texts are
// plain text. Deletes itself when closed.
class Alert : public QDialog {
    Q_OBJECT

public:
    Alert(Symbol symbol, Theme::Role symbolRole, const QString& title, const QString& message,
          QWidget* parent);

    // A button of `role` (AcceptRole closes accepting, RejectRole
    // rejecting); the first accepting one is the default.
    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role,
                           const QString& objectName);

    QString title() const;
    QString message() const;
    void setMessage(const QString& message);

    // The button that closed the alert; null when it was closed otherwise.
    QAbstractButton* clickedButton() const { return m_clicked; }

private:
    QLabel* m_title;
    QLabel* m_message;
    QDialogButtonBox* m_buttons;
    QAbstractButton* m_clicked = nullptr;
};

} // namespace dustwick
