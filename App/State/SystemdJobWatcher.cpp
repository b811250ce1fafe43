// SPDX-License-Identifier: MIT
#include "App/State/SystemdJobWatcher.h"

#include "App/State/SystemdNames.h"

#include <QCoroSignal>
#include <QDeadlineTimer>

namespace dustwick {

SystemdJobWatcher::SystemdJobWatcher(QDBusConnection bus) {
    // QtDBus matches a signal to a slot by the names of the slot's parameter
    // types, and registers QDBusObjectPath only on first use: before that the
    // connection silently fails.
    qRegisterMetaType<QDBusObjectPath>();
    bus.connect(SystemdNames::service, SystemdNames::managerPath, SystemdNames::managerInterface,
                QStringLiteral("JobRemoved"), this,
                SLOT(takeJobRemoved(uint, QDBusObjectPath, QString, QString)));
}

QCoro::Task<std::optional<QString>> SystemdJobWatcher::result(QString jobPath,
                                                              std::chrono::milliseconds timeLimit) {
    const QDeadlineTimer deadline(timeLimit);
    while (!m_results.contains(jobPath)) {
        const std::chrono::milliseconds remaining(deadline.remainingTime());
        if (remaining.count() <= 0 ||
            !co_await qCoro(this, &SystemdJobWatcher::jobRemoved, remaining))
            co_return std::nullopt;
    }
    co_return m_results.value(jobPath);
}

void SystemdJobWatcher::takeJobRemoved(uint, const QDBusObjectPath& job, const QString&,
                                       const QString& result) {
    m_results.insert(job.path(), result);
    Q_EMIT jobRemoved();
}

} // namespace dustwick
