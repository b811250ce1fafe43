// SPDX-License-Identifier: MIT
#include "App/State/SystemdServiceManager.h"

#include "App/State/SystemdJobWatcher.h"
#include "App/State/SystemdNames.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStringList>
#include <limits>

namespace dustwick {

namespace {

// libdbus's "no time limit". Enabling and starting the unit wait for an
// administrator to answer the authentication agent, which can take far
// longer than D-Bus's default 25 s; a refusal or a dismissed prompt ends the
// call with an error.
constexpr int noTimeout = std::numeric_limits<int>::max();
constexpr int readTimeout = static_cast<int>(SystemdServiceManager::readTimeLimit.count());

QDBusMessage managerCall(const QString& method) {
    return QDBusMessage::createMethodCall(SystemdNames::service, SystemdNames::managerPath,
                                          SystemdNames::managerInterface, method);
}

// A call that an administrator may have to authorise first.
QDBusMessage authorisedManagerCall(const QString& method) {
    QDBusMessage call = managerCall(method);
    call.setInteractiveAuthorizationAllowed(true);
    return call;
}

bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The error reply's message, as its sender (systemd, or polkit through it)
// words it; its name when it has none.
QString errorText(const QDBusMessage& reply) {
    if (!reply.errorMessage().isEmpty())
        return reply.errorMessage();
    if (!reply.errorName().isEmpty())
        return reply.errorName();
    return QStringLiteral("systemd gave no usable answer");
}

// The coroutines below take the connection by value and never touch the
// manager object, which may be destroyed while they wait.

// Whether the unit is active, which for a socket unit means listening (or
// handing a connection to the daemon). A unit systemd has not loaded is not.
QCoro::Task<bool> isActive(QDBusConnection bus, QString unit) {
    QDBusMessage getUnit = managerCall(QStringLiteral("GetUnit"));
    getUnit << unit;
    const QDBusPendingCall unitCall = bus.asyncCall(getUnit, readTimeout);
    const QDBusMessage unitReply = co_await unitCall;
    if (!succeeded(unitReply) || unitReply.arguments().isEmpty())
        co_return false;
    const QString unitPath =
        qvariant_cast<QDBusObjectPath>(unitReply.arguments().constFirst()).path();

    QDBusMessage get = QDBusMessage::createMethodCall(
        SystemdNames::service, unitPath, SystemdNames::propertiesInterface, QStringLiteral("Get"));
    get << QString(SystemdNames::unitInterface) << QStringLiteral("ActiveState");
    const QDBusPendingCall stateCall = bus.asyncCall(get, readTimeout);
    const QDBusMessage stateReply = co_await stateCall;
    if (!succeeded(stateReply) || stateReply.arguments().isEmpty())
        co_return false;
    // Properties.Get answers the value inside a D-Bus variant.
    const QVariant state = stateReply.arguments().constFirst();
    co_return qvariant_cast<QDBusVariant>(state).variant().toString() == QLatin1String("active");
}

QCoro::Task<HelperStatus> readStatus(QDBusConnection bus, QString unit) {
    QDBusMessage getState = managerCall(QStringLiteral("GetUnitFileState"));
    getState << unit;
    const QDBusPendingCall stateCall = bus.asyncCall(getState, readTimeout);
    const QDBusMessage stateReply = co_await stateCall;
    // An unknown unit file (systemd answers FileNotFound or NoSuchUnit), no
    // bus, no systemd on it, or no answer at all: nothing to register.
    if (!succeeded(stateReply) || stateReply.arguments().isEmpty())
        co_return HelperStatus::notFound;
    const QString fileState = stateReply.arguments().constFirst().toString();
    if (fileState != QLatin1String("enabled") && fileState != QLatin1String("enabled-runtime"))
        co_return HelperStatus::notRegistered;
    co_return co_await isActive(bus, unit) ? HelperStatus::enabled : HelperStatus::requiresApproval;
}

QCoro::Task<std::optional<QString>> enableAndStart(QDBusConnection bus, QString unit,
                                                   std::chrono::milliseconds jobTimeLimit) {
    QDBusMessage enable = authorisedManagerCall(QStringLiteral("EnableUnitFiles"));
    // Not only for this boot (runtime = false), and never over a file that
    // is in the way (force = false).
    enable << QStringList{unit} << false << false;
    const QDBusPendingCall enableCall = bus.asyncCall(enable, noTimeout);
    const QDBusMessage enableReply = co_await enableCall;
    if (!succeeded(enableReply))
        co_return errorText(enableReply);

    // Listening from before the start: the job may end before its reply is
    // handled. systemd announces job ends only to subscribers.
    SystemdJobWatcher watcher(bus);
    const QDBusPendingCall subscribeCall =
        bus.asyncCall(managerCall(QStringLiteral("Subscribe")), readTimeout);
    // A client already subscribed gets an error and stays subscribed.
    co_await subscribeCall;

    QDBusMessage start = authorisedManagerCall(QStringLiteral("StartUnit"));
    start << unit << QStringLiteral("replace");
    const QDBusPendingCall startCall = bus.asyncCall(start, noTimeout);
    const QDBusMessage startReply = co_await startCall;
    if (!succeeded(startReply) || startReply.arguments().isEmpty())
        co_return errorText(startReply);
    const QString job = qvariant_cast<QDBusObjectPath>(startReply.arguments().constFirst()).path();
    const std::optional<QString> result = co_await watcher.result(job, jobTimeLimit);
    // No reply wanted: the subscription only costs signals while it lasts.
    bus.send(managerCall(QStringLiteral("Unsubscribe")));

    if (!result)
        co_return QStringLiteral("systemd did not finish starting %1").arg(unit);
    if (*result != QLatin1String("done"))
        co_return QStringLiteral("systemd could not start %1 (%2)").arg(unit, *result);
    co_return std::nullopt;
}

} // namespace

SystemdServiceManager::SystemdServiceManager(QDBusConnection bus,
                                             std::chrono::milliseconds jobTimeLimit)
    : m_bus(std::move(bus)), m_jobTimeLimit(jobTimeLimit) {}

QCoro::Task<HelperStatus> SystemdServiceManager::status() {
    return readStatus(m_bus, SystemdNames::helperSocketUnit);
}

QCoro::Task<std::optional<QString>> SystemdServiceManager::registerDaemon() {
    return enableAndStart(m_bus, SystemdNames::helperSocketUnit, m_jobTimeLimit);
}

} // namespace dustwick
