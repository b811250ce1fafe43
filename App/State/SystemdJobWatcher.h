// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace dustwick {

// Hears systemd announce the end of its jobs (the manager's JobRemoved
// signal) on one bus connection, from its construction on. A job can end
// before the reply that names it has been handled, so results are kept from
// the start, and a job is waited for by the path the reply gave. Lives on the
// UI thread. systemd sends the signal only to clients that subscribed: the
// owner subscribes before it starts a job.
class SystemdJobWatcher : public QObject {
    Q_OBJECT

public:
    explicit SystemdJobWatcher(QDBusConnection bus);

    // The job's result ("done", "canceled", "timeout", "failed",
    // "dependency", "skipped") once systemd has removed it; nothing when
    // `timeLimit` passes first. The watcher must outlive the wait.
    QCoro::Task<std::optional<QString>> result(QString jobPath,
                                               std::chrono::milliseconds timeLimit);

Q_SIGNALS:
    void jobRemoved();

private Q_SLOTS:
    void takeJobRemoved(uint id, const QDBusObjectPath& job, const QString& unit,
                        const QString& result);

private:
    QHash<QString, QString> m_results; // job path -> result
};

} // namespace dustwick
