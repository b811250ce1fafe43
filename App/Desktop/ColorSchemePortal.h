// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Appearance.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace dustwick {

// The desktop's light or dark preference, as the freedesktop settings portal
// tells it ("color-scheme" of "org.freedesktop.appearance"), read at once
// and followed when it changes. "Prefer dark" is dark; "no preference",
// "prefer light", an unknown value, and any failure to ask (no bus, no
// portal, no answer in time) are light. UI thread only.
class ColorSchemePortal : public QObject {
    Q_OBJECT

public:
    // Asks the portal on `bus` and listens for its changes; the answer comes
    // as appearanceChanged.
    explicit ColorSchemePortal(QDBusConnection bus, QObject* parent = nullptr);

    // The preference as last heard; light until the portal answered.
    Appearance appearance() const { return m_appearance; }

    // Whether the first read has ended, answered or not.
    bool hasAnswered() const { return m_hasAnswered; }

Q_SIGNALS:
    // Emitted when the preference heard differs from appearance().
    void appearanceChanged(dustwick::Appearance appearance);
    // Emitted once, when the first read ends, answered or not.
    void answered();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QCoro::Task<> read();
    void update(Appearance appearance);

    QDBusConnection m_bus;
    Appearance m_appearance = Appearance::light;
    bool m_hasAnswered = false;
    // A change heard before the first read's answer is newer than that
    // answer.
    bool m_heardChange = false;
};

} // namespace dustwick
