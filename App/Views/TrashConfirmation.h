// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Alert.h"

class QPushButton;

namespace dustwick {

// The question every screen asks before it moves what is ticked to the
// Trash: an alert over the screen's window, modal to that window only, with
// its title (what would move) shown in it, a message, the destructive "Move
// to Trash" button and "Cancel". It is accepted only through "Move to
// Trash"; Cancel, Escape or closing it rejects it and nothing happens.
// "Cancel" is the default button, as this desktop wants for a destructive
// action. Open it with open(); it deletes itself when closed.
class TrashConfirmation : public Alert {
    Q_OBJECT

public:
    TrashConfirmation(const QString& title, const QString& message, QWidget* parent);

    QPushButton* moveButton() const { return m_move; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_move;
    QPushButton* m_cancel;
};

} // namespace dustwick
