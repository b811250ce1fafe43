// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

namespace dustwick::test {

// The stand-in for systemd's object of the helper's socket unit: its
// ActiveState property, which the test sets.
class StandInSystemdUnit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Unit")
    Q_PROPERTY(QString ActiveState READ activeState)

public:
    // systemd's object path for the unit.
    static inline const char* const path =
        "/org/freedesktop/systemd1/unit/dev_2efenmoor_2edustwick_2ehelper_2esocket";

    // "active", "inactive", "failed", ...; empty while systemd has not
    // loaded the unit (it then has no object).
    QString activeState() const { return m_activeState; }
    void setActiveState(const QString& state) { m_activeState = state; }

private:
    QString m_activeState;
};

} // namespace dustwick::test
