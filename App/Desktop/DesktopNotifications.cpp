// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace dustwick {

void DesktopNotifications::notify(const QString& summary, const QString& body) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                       QLatin1String(service), QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
    // expire_timeout): a new bubble, with the application's icon, expiring
    // when the server decides (-1).
    call << QStringLiteral("Dustwick") << 0u << QStringLiteral("dev.fenmoor.dustwick") << summary
         << body << QStringList() << QVariantMap() << -1;
    m_bus.asyncCall(call);
}

} // namespace dustwick
