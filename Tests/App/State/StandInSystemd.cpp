// SPDX-License-Identifier: MIT
#include "StandInSystemd.h"

#include "App/State/SystemdNames.h"

#include <QDBusMessage>
#include <QTimer>

namespace dustwick::test {

StandInSystemd::StandInSystemd(QDBusConnection bus) : m_bus(std::move(bus)) {
    // Without it, QtDBus leaves out the slots that return an object path.
    qRegisterMetaType<QDBusObjectPath>();
    // True only when both objects and the service name were registered; && stops at the first
    // failure, and the name is claimed only after the objects behind it exist.
    m_serving =
        m_bus.registerObject(SystemdNames::managerPath, this, QDBusConnection::ExportAllSlots) &&
        m_bus.registerObject(QString::fromLatin1(StandInSystemdUnit::path), &unit,
                             QDBusConnection::ExportAllProperties) &&
        m_bus.registerService(SystemdNames::service);
}

void StandInSystemd::record(const QString& method) {
    // Every call is logged in order; those whose message lets the caller be asked for
    // authorization are logged again in interactiveCalls.
    calls.append(method);
    if (message().isInteractiveAuthorizationAllowed())
        interactiveCalls.append(method);
}

bool StandInSystemd::isTheUnit(const QString& name) {
    // Only the helper socket unit exists, and only while unitFileState is set; any other name gets
    // FileNotFound.
    if (name == SystemdNames::helperSocketUnit && unitFileState)
        return true;
    // After sendErrorReply QtDBus sends this error instead of the method's return value, so the
    // callers' returned defaults never reach the client.
    sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.FileNotFound"),
                   QStringLiteral("No such file or directory"));
    return false;
}

QString StandInSystemd::GetUnitFileState(const QString& file) {
    record(QStringLiteral("GetUnitFileState"));
    if (!isTheUnit(file))
        return {};
    return *unitFileState;
}

QDBusObjectPath StandInSystemd::GetUnit(const QString& name) {
    record(QStringLiteral("GetUnit"));
    // The unit counts as loaded only once it has an active state, for example after StartUnit;
    // until then the client gets NoSuchUnit.
    if (name != SystemdNames::helperSocketUnit || unit.activeState().isEmpty()) {
        sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                       QStringLiteral("Unit %1 not loaded.").arg(name));
        return {};
    }
    return QDBusObjectPath(QString::fromLatin1(StandInSystemdUnit::path));
}

bool StandInSystemd::EnableUnitFiles(const QStringList& files, bool, bool) {
    record(QStringLiteral("EnableUnitFiles"));
    // A set enableError answers every call with that error, before the unit name is checked.
    if (enableError) {
        sendErrorReply(enableError->first, enableError->second);
        return false;
    }
    if (files.size() != 1 || !isTheUnit(files.constFirst()))
        return false;
    // isTheUnit returned true, so unitFileState holds a value here.
    if (unitFileState->startsWith(QLatin1String("masked"))) {
        sendErrorReply(QStringLiteral("org.freedesktop.systemd1.UnitMasked"),
                       QStringLiteral("Unit file %1 is masked.").arg(files.constFirst()));
        return false;
    }
    unitFileState = QStringLiteral("enabled");
    return true;
}

QDBusObjectPath StandInSystemd::StartUnit(const QString& name, const QString&) {
    record(QStringLiteral("StartUnit"));
    if (startError) {
        sendErrorReply(startError->first, startError->second);
        return {};
    }
    if (!isTheUnit(name))
        return {};
    // Job numbers start at 1 and grow by one per started job, giving paths such as
    // /org/freedesktop/systemd1/job/1.
    const uint id = ++m_jobs;
    const QString job = QStringLiteral("/org/freedesktop/systemd1/job/%1").arg(id);
    // Only a "done" result makes the unit active; any other result, or none, marks it failed.
    unit.setActiveState(jobResult == QLatin1String("done") ? QStringLiteral("active")
                                                           : QStringLiteral("failed"));
    // Without a jobResult the job never ends: no JobRemoved is sent.
    if (jobResult) {
        // When set, JobRemoved goes out before the method reply, so the client sees the job end
        // before it learns the job's path; otherwise the signal follows about 20 ms later, after
        // the reply.
        if (jobEndsBeforeReply)
            announceJobEnd(id, job, *jobResult);
        else
            QTimer::singleShot(20, this, [this, id, job, result = *jobResult] {
                // The result is captured by copy, so later changes to jobResult do not change this
                // job's result.
                announceJobEnd(id, job, result);
            });
    }
    return QDBusObjectPath(job);
}

void StandInSystemd::Subscribe() {
    record(QStringLiteral("Subscribe"));
    // Only while subscribed does announceJobEnd send anything.
    m_subscribed = true;
}

void StandInSystemd::Unsubscribe() {
    record(QStringLiteral("Unsubscribe"));
    m_subscribed = false;
}

void StandInSystemd::announceJobEnd(uint id, const QString& job, const QString& result) {
    // A job that ends while nobody is subscribed is not announced at all.
    if (!m_subscribed)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        SystemdNames::managerPath, SystemdNames::managerInterface, QStringLiteral("JobRemoved"));
    // JobRemoved carries the job id, its path, the unit name and the result, in that order.
    signal << id << QVariant::fromValue(QDBusObjectPath(job))
           << QString(SystemdNames::helperSocketUnit) << result;
    m_bus.send(signal);
}

} // namespace dustwick::test
