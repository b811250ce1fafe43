// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ChecklistRows.h"
#include "Model/StaleBackgroundItem.h"

#include <QtGlobal>

namespace dustwick {

// The startup items screen: the stale items of the system's startup-item
// database as its rows (none until read, and while the database cannot be
// read), with what only this screen knows: how many items the database
// held in all, and whether the daemon could not give it.
class StartupScreen : public ChecklistRows<StaleBackgroundItem> {
    Q_OBJECT

public:
    using ChecklistRows::ChecklistRows;

    // How many startup items the last read of the database found in all.
    qint64 total() const { return m_total; }
    void setTotal(qint64 total);
    // The daemon is enabled but could not give the database: the screen says
    // so, and `rows` is none rather than an empty list, which would read as
    // "nothing left behind".
    bool isDatabaseUnreadable() const { return m_databaseUnreadable; }
    void setDatabaseUnreadable(bool unreadable);

Q_SIGNALS:
    void totalChanged();
    void databaseUnreadableChanged();

private:
    qint64 m_total = 0;
    bool m_databaseUnreadable = false;
};

} // namespace dustwick
