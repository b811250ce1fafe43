// SPDX-License-Identifier: MIT
#include "App/State/RemovalState.h"

#include "App/State/ChangedValue.h"

namespace dustwick {

// `changed` assigns the value and reports whether it differed, so a signal follows only a real
// change; setting the same value again emits nothing.
void RemovalState::setIsRemoving(bool removing) {
    if (changed(m_isRemoving, removing))
        Q_EMIT isRemovingChanged();
}

// For the optionals, nothing to text, text to nothing and one text to another all count as
// changes.
void RemovalState::setError(const std::optional<QString>& error) {
    if (changed(m_error, error))
        Q_EMIT errorChanged();
}

void RemovalState::setNeedsAppManagement(bool needs) {
    if (changed(m_needsAppManagement, needs))
        Q_EMIT needsAppManagementChanged();
}

void RemovalState::setNeedsHelper(bool needs) {
    if (changed(m_needsHelper, needs))
        Q_EMIT needsHelperChanged();
}

void RemovalState::setLastNote(const std::optional<QString>& note) {
    if (changed(m_lastNote, note))
        Q_EMIT lastNoteChanged();
}

} // namespace dustwick
