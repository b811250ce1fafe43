// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/HelperStatus.h"
#include "App/State/ServiceManager.h"
#include "Remove/HelperEndpoint.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace dustwick {

// The application's side of the helper daemon, on the UI thread: it registers
// the daemon with the service manager and keeps the last registration status
// read, for the views to observe, and it knows where the daemon listens
// (`endpoint`). It makes no call to the daemon itself: the state's work does,
// on its pools, through RemovalServices. The client must be used and
// destroyed on the thread it was created on; a coroutine still running when
// it is destroyed finishes without touching it.
class HelperClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustwick::HelperStatus status READ status NOTIFY statusChanged)

public:
    // What the application does in place of opening the settings pane where
    // the daemon is approved and startup items are switched: after a
    // registration that leaves the daemon waiting for an administrator's
    // approval (HelperStatus::requiresApproval), and when a screen asks for
    // that pane (openLoginItemsSettings).
    using ApprovalStep = std::function<void()>;

    // `helper` is the daemon (HelperEndpoint::installed(), or the program's
    // override); `approvalStep` is called on the UI thread.
    HelperClient(std::unique_ptr<ServiceManager> serviceManager, HelperEndpoint helper,
                 ApprovalStep approvalStep, QObject* parent = nullptr);
    // The daemon at `socketPath`, taken to serve "/" and this program.
    HelperClient(std::unique_ptr<ServiceManager> serviceManager, std::filesystem::path socketPath,
                 ApprovalStep approvalStep, QObject* parent = nullptr);

    // The last status read from the service manager; notRegistered until the
    // first read.
    HelperStatus status() const { return m_status; }
    // The daemon, as given: for work that calls it synchronously off the UI
    // thread.
    const HelperEndpoint& endpoint() const { return m_endpoint; }
    const std::filesystem::path& socketPath() const { return m_endpoint.socket; }

    // Registers the daemon, then reads the status. Nothing when the daemon is
    // enabled, or waiting for approval (the approval step has then been
    // taken); otherwise the registration's error, or nothing when
    // registration itself did not fail. Awaitable because an administrator's
    // authorisation can take as long as the person takes.
    // (Not `register`: that is a reserved word in C++.)
    QCoro::Task<std::optional<QString>> registerHelper();

    // Takes the approval step: this platform's counterpart of opening the
    // Login Items pane of System Settings.
    void openLoginItemsSettings() const { m_approvalStep(); }

    // Reads the service manager's status into `status`. When reads overlap,
    // only the last one started may change it.
    QCoro::Task<> refreshStatus();

Q_SIGNALS:
    // Emitted only when the status really changes.
    void statusChanged(dustwick::HelperStatus status);

private:
    QCoro::Task<HelperStatus> readStatus();

    std::unique_ptr<ServiceManager> m_serviceManager;
    HelperEndpoint m_endpoint;
    ApprovalStep m_approvalStep;
    HelperStatus m_status = HelperStatus::notRegistered;
    // Counts status reads started, so that an older read that ends late is
    // dropped.
    quint64 m_statusReads = 0;
};

} // namespace dustwick
