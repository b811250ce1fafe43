// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/ServiceManager.h"

#include <QDBusConnection>
#include <chrono>

namespace dustwick {

// The service manager on Linux: systemd, asked over D-Bus
// (org.freedesktop.systemd1) about the helper's socket unit. The daemon is
// registered when that unit is enabled and listening; systemd then starts
// the daemon on the first connection.
//
// Status: the unit file unknown, or no bus or no systemd to ask: not found;
// present but not enabled (disabled, masked, static, linked, ...): not
// registered; enabled and listening (the unit active): enabled; enabled but
// not listening: requires approval.
//
// Registering enables the unit and starts it, both with interactive
// authorisation allowed, so that the desktop's authentication agent asks an
// administrator (the counterpart of approving the daemon in System
// Settings). It never unmasks a masked unit: an administrator masked it on
// purpose.
class SystemdServiceManager final : public ServiceManager {
public:
    // How long a status read waits for each of systemd's answers.
    static constexpr std::chrono::milliseconds readTimeLimit{5000};
    // How long registration waits for the start job to end once systemd has
    // accepted it. Starting a socket unit takes moments; the limit is for a
    // systemd that never says so.
    static constexpr std::chrono::milliseconds defaultJobTimeLimit{30000};

    // Asks systemd on `bus`: QDBusConnection::systemBus() in the
    // application, a private bus in tests. A bus that is not connected makes
    // every status "not found" and every registration fail.
    explicit SystemdServiceManager(QDBusConnection bus,
                                   std::chrono::milliseconds jobTimeLimit = defaultJobTimeLimit);

    QCoro::Task<HelperStatus> status() override;
    QCoro::Task<std::optional<QString>> registerDaemon() override;

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_jobTimeLimit;
};

} // namespace dustwick
