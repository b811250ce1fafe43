// SPDX-License-Identifier: MIT
#include "App/Desktop/ColorSchemePortal.h"

#include "App/State/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <optional>

namespace dustwick {
namespace {

// The settings portal as far as the colour scheme goes: it answers Read as
// the real portal does, the value wrapped in two variants, and announces
// changes. With no scheme set it answers as a portal without the key.
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Left empty, Read answers NotFound; tests set it before building a follower and may change it
    // between followers without restarting the portal.
    std::optional<uint> scheme;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key) {
        // Any other group or key, or an unset scheme, gets the portal's NotFound error; because
        // sendErrorReply was called, the empty return value is not sent as the reply.
        if (!scheme || group != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // The outer variant is what Read's reply carries and the inner one holds the uint.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*scheme)));
    }

Q_SIGNALS:
    // Exported through ExportAllSignals, so the follower on the client connection receives what
    // announce emits here.
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

// Serves the portal object on one connection and builds followers on a second one to the same
// private bus, so every call and signal passes through the daemon.
class ColorSchemePortalTest : public testing::Test {
protected:
    void SetUp() override {
        // Registers QDBusVariant with Qt's meta-type system before the portal, whose signal
        // carries it, is exported.
        qRegisterMetaType<QDBusVariant>();
        // An empty address means the private dbus-daemon did not come up; the failed ASSERT ends
        // SetUp and so the test.
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        m_service = m_bus.connect(QStringLiteral("portal"));
        // Only the object path is registered here; until startPortal claims the bus name, nobody
        // answers under it, which is how the tests get a bus without a portal.
        ASSERT_TRUE(m_service.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        m_client = m_bus.connect(QStringLiteral("client"));
    }

    void startPortal() {
        // Owning the well-known name makes the registered object reachable to followers built
        // afterwards.
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // The appearance the portal follower settles on once it heard the first
    // answer.
    Appearance firstAnswer(ColorSchemePortal& follower) {
        // The follower may already have answered, and a spy made afterwards would wait for a
        // signal that has already gone.
        if (!follower.hasAnswered()) {
            QSignalSpy answered(&follower, &ColorSchemePortal::answered);
            // On timeout the test is marked failed but the current appearance is still returned.
            EXPECT_TRUE(answered.wait(5000));
        }
        return follower.appearance();
    }

    // Unlike Read, the announced value is wrapped in a single variant.
    void announce(const QString& key, uint value) {
        Q_EMIT m_portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), key,
                                       QDBusVariant(value));
    }

    test::PrivateBus m_bus;
    StandInPortal m_portal;
    // Replaced in SetUp by a connection to the private bus.
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
};

TEST_F(ColorSchemePortalTest, ReadsThePreferenceAtOnce) {
    struct Case {
        uint scheme;
        Appearance expected;
    };
    // 0 is "no preference", 1 "prefer dark", 2 "prefer light"; a value
    // from a newer portal counts as no preference.
    startPortal();
    // Scheme 7 is not one of 0, 1 or 2, so it is expected to give light, as 0 does.
    for (const Case& c : {Case{0, Appearance::light}, Case{1, Appearance::dark},
                          Case{2, Appearance::light}, Case{7, Appearance::light}}) {
        m_portal.scheme = c.scheme;
        // A new follower for each case, because the first answer is what is checked.
        ColorSchemePortal follower(m_client);
        EXPECT_EQ(firstAnswer(follower), c.expected) << "color-scheme " << c.scheme;
    }
}

TEST_F(ColorSchemePortalTest, IsLightWithoutAPortalOrWithoutTheSetting) {
    {
        // Built in an inner scope before startPortal, so the name has no owner; it is destroyed
        // before the second follower, which reaches the portal but gets NotFound since scheme was
        // never set.
        ColorSchemePortal follower(m_client);
        EXPECT_EQ(firstAnswer(follower), Appearance::light);
    }
    startPortal();
    ColorSchemePortal follower(m_client);
    EXPECT_EQ(firstAnswer(follower), Appearance::light);
}

TEST_F(ColorSchemePortalTest, IsLightWithoutABus) {
    // The socket path does not exist, so this connection never connects; disconnectFromBus at the
    // end drops the named connection.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    ColorSchemePortal follower(nowhere);
    EXPECT_EQ(firstAnswer(follower), Appearance::light);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

TEST_F(ColorSchemePortalTest, FollowsEveryChangeOfTheColourSchemeAndNothingElse) {
    m_portal.scheme = 0;
    startPortal();
    ColorSchemePortal follower(m_client);
    ASSERT_EQ(firstAnswer(follower), Appearance::light);
    // Attached after the first answer, so only changes caused by the announcements below are
    // counted.
    QSignalSpy changes(&follower, &ColorSchemePortal::appearanceChanged);

    announce(QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(follower.appearance(), Appearance::dark);

    // Another setting of the same group is not the colour scheme.
    announce(QStringLiteral("accent-color"), 0);
    // No wait after the accent-color announcement: had it caused a change, the count at the end
    // would be 3 instead of 2.
    announce(QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(follower.appearance(), Appearance::light);
    EXPECT_EQ(changes.size(), 2);
    // Each recorded emission's first argument is the appearance the follower switched to.
    EXPECT_EQ(changes.at(0).at(0).value<Appearance>(), Appearance::dark);
    EXPECT_EQ(changes.at(1).at(0).value<Appearance>(), Appearance::light);
}

} // namespace
} // namespace dustwick

#include "ColorSchemePortalTest.moc"
#include "WindowPrinters.h"
