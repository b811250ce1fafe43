// SPDX-License-Identifier: MIT
#include "App/Views/PutBackNotice.h"

#include "App/State/AppState.h"

#include <QPushButton>

namespace dustwick {

// Starts with no text; update supplies the text and the visibility.
PutBackNotice::PutBackNotice(AppState& state, QWidget* parent)
    : Notice(Symbol::checkmarkCircle, Theme::Role::secondaryText, QString(), parent),
      m_state(state), m_putBack(new QPushButton(tr("&Put Back"), this)) {
    setObjectName(QStringLiteral("putBackNotice"));
    m_putBack->setObjectName(QStringLiteral("putBackNoticeButton"));
    m_putBack->setAccessibleName(tr("Put back the items moved to the Trash"));
    // Keeps the button from taking over the default-button role when it has focus inside a dialog.
    m_putBack->setAutoDefault(false);
    addAccessory(m_putBack);
    // Goes through the static helper that other put-back buttons use too.
    connect(m_putBack, &QPushButton::clicked, this, [this] { putBackLast(m_state); });
    // A new record or a put back starting or ending both redraw the line.
    connect(&state.putBack(), &PutBackState::lastRecordChanged, this, &PutBackNotice::update);
    connect(&state.putBack(), &PutBackState::isPuttingBackChanged, this, &PutBackNotice::update);
    // Matches the state as it is at construction.
    update();
}

void PutBackNotice::putBackLast(AppState& state) {
    // Puts back the last record by its id; with no record nothing starts.
    if (const auto& record = state.putBack().lastRecord())
        state.putBack(record->id);
}

void PutBackNotice::update() {
    const std::optional<RemovalRecord>& record = m_state.putBack().lastRecord();
    setVisible(record.has_value());
    if (!record)
        return;
    // The count of items in the record, e.g. 3 gives "3 items moved to the Trash."
    const auto count = static_cast<qsizetype>(record->items.size());
    setText(count == 1 ? tr("1 item moved to the Trash.")
                       : tr("%1 items moved to the Trash.").arg(count));
    // Disabled while a put back runs, so a second one can't be started from here.
    m_putBack->setEnabled(!m_state.putBack().isPuttingBack());
}

} // namespace dustwick
