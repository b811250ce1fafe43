// SPDX-License-Identifier: MIT
#include "App/Desktop/ColorSchemePortal.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>

namespace dustwick {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A portal started on demand may take a moment; the window does not wait
// for it, and stays light until it answers.
constexpr int readTimeoutMilliseconds = 2000;

// The portal's value, 1 for "prefer dark", arrives wrapped in one variant
// (SettingChanged, ReadOne) or two (Read).
Appearance appearanceOf(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    return isNumber && scheme == 1 ? Appearance::dark : Appearance::light;
}

} // namespace

ColorSchemePortal::ColorSchemePortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // QtDBus matches a slot's parameters by their registered type names,
    // and registers QDBusVariant only on first use: before that the
    // connection quietly fails.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    read();
}

QCoro::Task<> ColorSchemePortal::read() {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    const QPointer self(this);
    // Kept in a variable: the awaiter holds on to it.
    const QDBusPendingCall pending = m_bus.asyncCall(call, readTimeoutMilliseconds);
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return;
    if (!m_heardChange && reply.type() == QDBusMessage::ReplyMessage &&
        !reply.arguments().isEmpty())
        update(appearanceOf(reply.arguments().constFirst()));
    m_hasAnswered = true;
    Q_EMIT answered();
}

void ColorSchemePortal::settingChanged(const QString& group, const QString& key,
                                       const QDBusVariant& value) {
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    m_heardChange = true;
    update(appearanceOf(QVariant::fromValue(value)));
}

void ColorSchemePortal::update(Appearance appearance) {
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    Q_EMIT appearanceChanged(appearance);
}

} // namespace dustwick
