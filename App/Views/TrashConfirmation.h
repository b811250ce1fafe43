// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/Alert.h"
#include "App/Views/SelectionSummary.h"

#include <QPointer>
#include <functional>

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

    // Asks over `parent` whether to move `ticked` (what a screen has ticked)
    // to the Trash, and holds the question in `asked`; nothing when nothing
    // is ticked or `asked` holds a question still open. `title` takes the
    // count for %1 and the size for %2 (after "≥ " when `isMinimum`); `move`
    // runs once the question is accepted.
    static void ask(QPointer<TrashConfirmation>& asked, SelectionSummary::Total ticked,
                    bool isMinimum, const QString& title, const QString& message, QWidget* parent,
                    std::function<void()> move);

    QPushButton* moveButton() const { return m_move; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_move;
    QPushButton* m_cancel;
};

} // namespace dustwick
