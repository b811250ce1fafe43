// SPDX-License-Identifier: MIT
#pragma once

#include "StandInSystemdUnit.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace dustwick::test {

// A stand-in for systemd's manager object, served on a private bus under
// systemd's name, as far as the helper's socket unit goes: it answers the
// service manager's calls from the unit's state the test sets, with systemd's
// errors and signatures, and records what it was asked. Only a subscribed
// client hears of job ends, as from systemd.
class StandInSystemd : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    using Error = std::pair<QString, QString>; // D-Bus error name, message

    explicit StandInSystemd(QDBusConnection bus);

    // Whether the manager, the unit and the name are all registered.
    bool serving() const { return m_serving; }

    // The unit file's state ("enabled", "disabled", "masked", ...); nothing
    // when there is no such unit file.
    std::optional<QString> unitFileState = QStringLiteral("disabled");
    StandInSystemdUnit unit;
    // Errors the enable and start calls answer instead of doing their work.
    std::optional<Error> enableError;
    std::optional<Error> startError;
    // The start job's result ("done" makes the unit active); nothing for a
    // job whose end is never announced.
    std::optional<QString> jobResult = QStringLiteral("done");
    // Whether the job's end is announced before the start call's reply.
    bool jobEndsBeforeReply = false;

    // The methods called, in order, and those called with interactive
    // authorisation allowed.
    QStringList calls;
    QStringList interactiveCalls;

public Q_SLOTS:
    QString GetUnitFileState(const QString& file);
    QDBusObjectPath GetUnit(const QString& name);
    // systemd answers (b carries_install_info, a(sss) changes); the client
    // reads neither, and the stand-in answers the first only.
    bool EnableUnitFiles(const QStringList& files, bool runtime, bool force);
    QDBusObjectPath StartUnit(const QString& name, const QString& mode);
    void Subscribe();
    void Unsubscribe();

private:
    void record(const QString& method);
    bool isTheUnit(const QString& name);
    void announceJobEnd(uint id, const QString& job, const QString& result);

    QDBusConnection m_bus;
    bool m_serving = false;
    bool m_subscribed = false;
    uint m_jobs = 0;
};

} // namespace dustwick::test
