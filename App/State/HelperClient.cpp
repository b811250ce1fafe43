// SPDX-License-Identifier: MIT
#include "App/State/HelperClient.h"

#include <QPointer>

namespace dustwick {

HelperClient::HelperClient(std::unique_ptr<ServiceManager> serviceManager, HelperEndpoint helper,
                           ApprovalStep approvalStep, QObject* parent)
    : QObject(parent), m_serviceManager(std::move(serviceManager)), m_endpoint(std::move(helper)),
      m_approvalStep(std::move(approvalStep)) {}

HelperClient::HelperClient(std::unique_ptr<ServiceManager> serviceManager,
                           std::filesystem::path socketPath, ApprovalStep approvalStep,
                           QObject* parent)
    : HelperClient(std::move(serviceManager), HelperEndpoint::at(std::move(socketPath), "/"),
                   std::move(approvalStep), parent) {}

QCoro::Task<std::optional<QString>> HelperClient::registerHelper() {
    // The QPointer becomes null if the client is destroyed while suspended; each resumption checks
    // it before touching members and then returns the registration's result unchanged.
    const QPointer<HelperClient> self(this);
    const std::optional<QString> failure = co_await m_serviceManager->registerDaemon();
    if (!self)
        co_return failure;
    // The status decides, not the error: registration can report an error
    // and still leave the daemon enabled or waiting for approval.
    const HelperStatus status = co_await readStatus();
    if (!self)
        co_return failure;
    // Example: registration reports an error, but the status reads requiresApproval; the approval
    // step is taken and nothing is returned, so the caller shows no error.
    switch (status) {
    case HelperStatus::requiresApproval:
        m_approvalStep();
        co_return std::nullopt;
    case HelperStatus::enabled:
        co_return std::nullopt;
    case HelperStatus::notRegistered:
    case HelperStatus::notFound:
        break;
    }
    // Reached only for notRegistered and notFound: the registration's own result, which is nothing
    // if it reported no error.
    co_return failure;
}

QCoro::Task<> HelperClient::refreshStatus() {
    co_await readStatus();
}

QCoro::Task<HelperStatus> HelperClient::readStatus() {
    const QPointer<HelperClient> self(this);
    // Numbering each read drops late answers: if reads 1 and 2 overlap and read 1 ends last, it
    // sees m_statusReads at 2 and leaves m_status alone, though its caller still gets its status.
    const quint64 read = ++m_statusReads;
    const HelperStatus status = co_await m_serviceManager->status();
    if (self && read == m_statusReads && status != m_status) {
        m_status = status;
        Q_EMIT statusChanged(status);
    }
    co_return status;
}

} // namespace dustwick
