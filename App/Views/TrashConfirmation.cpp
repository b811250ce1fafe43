// SPDX-License-Identifier: MIT
#include "App/Views/TrashConfirmation.h"

#include <QPushButton>

namespace dustwick {

TrashConfirmation::TrashConfirmation(const QString& title, const QString& message, QWidget* parent)
    : Alert(Symbol::exclamationmarkTriangle, Theme::Role::caution, title, message, parent),
      m_move(addButton(tr("Move to Trash"), QDialogButtonBox::DestructiveRole,
                       QStringLiteral("confirmMoveToTrashButton"))),
      m_cancel(
          addButton(tr("Cancel"), QDialogButtonBox::RejectRole, QStringLiteral("cancelButton"))) {
    setObjectName(QStringLiteral("trashConfirmation"));
    // Window modality blocks only the parent's window; other windows stay usable.
    setWindowModality(Qt::WindowModal);
    // A destructive button closes nothing by itself.
    connect(m_move, &QPushButton::clicked, this, &QDialog::accept);
    // Only the button's text colour changes, to the danger colour resolved against the dialog's
    // palette.
    QPalette warning = m_move->palette();
    warning.setColor(QPalette::ButtonText, Theme::color(Theme::Role::danger, palette()));
    m_move->setPalette(warning);
    // Making Cancel the default and giving it focus means Return rejects the question.
    m_cancel->setDefault(true);
    m_cancel->setFocus();
}

void TrashConfirmation::ask(QPointer<TrashConfirmation>& asked, SelectionSummary::Total ticked,
                            bool isMinimum, const QString& title, const QString& message,
                            QWidget* parent, std::function<void()> move) {
    // The QPointer turns null once the dialog deletes itself, so a new question can be asked after
    // the previous one closes. A zero count never asks.
    if (ticked.count == 0 || asked)
        return;
    asked = new TrashConfirmation(
        title.arg(ticked.count).arg(SelectionSummary::sizeText(ticked.bytes, isMinimum)), message,
        parent);
    // Using `parent` as the connection's context keeps `move` from running if the parent is
    // destroyed before acceptance.
    connect(asked, &QDialog::accepted, parent, std::move(move));
    asked->open();
}

} // namespace dustwick
