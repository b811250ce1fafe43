// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/HelperStatus.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace dustwick {

// The platform's service manager, as far as the helper daemon goes: it reads
// the daemon's registration status and registers the daemon. On macOS this
// is the daemon's service handle; on Linux, systemd and the daemon's socket
// unit. Used on the UI thread: both operations are coroutines that resume
// there. An implementation must tolerate being destroyed while one of its
// operations is suspended (the operation then finishes without it).
class ServiceManager {
public:
    virtual ~ServiceManager() = default;

    // The daemon's registration status now. Never fails: a service manager
    // that cannot be asked answers HelperStatus::notFound.
    virtual QCoro::Task<HelperStatus> status() = 0;

    // Registers the daemon, which may ask an administrator to authorise it
    // and so take as long as the person takes. Nothing when registration went
    // through; otherwise its error, one line for the person who asked. The
    // status is not read here: the caller reads it afterwards either way.
    virtual QCoro::Task<std::optional<QString>> registerDaemon() = 0;

protected:
    ServiceManager() = default;
    ServiceManager(const ServiceManager&) = default;
    ServiceManager& operator=(const ServiceManager&) = default;
};

} // namespace dustwick
