// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QString>

namespace dustwick {

// The desktop's notification service (org.freedesktop.Notifications): a
// bubble with a summary and a body, from "Dustwick", gone after the
// service's own time. Nothing waits for the answer: with no service, or no
// bus, nothing shows and nothing fails. A value over its bus; UI thread.
class DesktopNotifications {
public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";

    explicit DesktopNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {}

    void notify(const QString& summary, const QString& body) const;

private:
    QDBusConnection m_bus;
};

} // namespace dustwick
