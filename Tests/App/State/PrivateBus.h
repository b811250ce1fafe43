// SPDX-License-Identifier: MIT
#pragma once

#include "Support/TemporaryFolder.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dustwick::test {

// A D-Bus daemon of the test's own, listening on a socket in a temporary
// folder, for stand-ins of services that do not run here (systemd). It starts
// nothing on demand, so a call to a name nobody owns fails at once with
// ServiceUnknown. Stopped, with every connection made through it closed,
// when destroyed.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus's address; empty when the daemon did not start.
    const QString& address() const { return m_address; }

    // A new connection to the bus; `name` tells QtDBus's connections apart.
    QDBusConnection connect(const QString& name);

private:
    TemporaryFolder m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace dustwick::test
