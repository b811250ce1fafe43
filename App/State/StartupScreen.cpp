// SPDX-License-Identifier: MIT
#include "App/State/StartupScreen.h"

namespace dustwick {

void StartupScreen::setTotal(qint64 total) {
    // An unchanged total emits nothing, so listeners redraw only on a real change;
    // setDatabaseUnreadable follows the same rule.
    if (total == m_total)
        return;
    m_total = total;
    Q_EMIT totalChanged();
}

void StartupScreen::setDatabaseUnreadable(bool unreadable) {
    if (unreadable == m_databaseUnreadable)
        return;
    m_databaseUnreadable = unreadable;
    Q_EMIT databaseUnreadableChanged();
}

} // namespace dustwick
