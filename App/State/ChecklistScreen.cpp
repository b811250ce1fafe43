// SPDX-License-Identifier: MIT
#include "App/State/ChecklistScreen.h"

namespace dustwick {

// Each setter emits only when the value really changes, so setting the same value again leaves
// views undisturbed.
void ChecklistScreen::setLoading(bool loading) {
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void ChecklistScreen::setUnreadableLocations(std::vector<std::filesystem::path> locations) {
    // The same paths in a different order count as a change.
    if (locations == m_unreadable)
        return;
    m_unreadable = std::move(locations);
    Q_EMIT unreadableLocationsChanged();
}

} // namespace dustwick
