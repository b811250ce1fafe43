// SPDX-License-Identifier: MIT
#include "App/Views/RemovalNotifications.h"

#include "App/State/AppState.h"
#include "App/Views/RecentlyRemovedDialog.h"

namespace dustwick {

RemovalNotifications::RemovalNotifications(AppState& state, DesktopNotifications notifications,
                                           std::function<bool()> isWindowActive, QObject* parent)
    : QObject(parent), m_state(state), m_notifications(std::move(notifications)),
      m_isWindowActive(std::move(isWindowActive)) {
    // A changed last record may mean a removal just ended; a new outcome means a put back did.
    connect(&state.putBack(), &PutBackState::lastRecordChanged, this,
            &RemovalNotifications::removalEnded);
    connect(&state.putBack(), &PutBackState::outcomeChanged, this,
            &RemovalNotifications::putBackEnded);
}

void RemovalNotifications::removalEnded() {
    const std::optional<RemovalRecord>& record = m_state.putBack().lastRecord();
    // A record cleared (put back, or another selection) ends nothing.
    if (!record || m_isWindowActive())
        return;
    const auto count = static_cast<qsizetype>(record->items.size());
    // Titled with the record's what; the body is e.g. "3 items. Undo it with File › Recently
    // Removed…".
    m_notifications.notify(tr("%1 moved to the Trash").arg(QString::fromStdString(record->what)),
                           (count == 1 ? tr("1 item.") : tr("%1 items.").arg(count)) +
                               QLatin1Char(' ') + tr("Undo it with File › Recently Removed…"));
}

void RemovalNotifications::putBackEnded() {
    // Nothing without an outcome, or while a window of the application is active.
    if (!m_state.putBack().outcome() || m_isWindowActive())
        return;
    // The body is the same summary that the dialog shows.
    m_notifications.notify(tr("Put back from the Trash"), RecentlyRemovedDialog::summary(m_state));
}

} // namespace dustwick
