// SPDX-License-Identifier: MIT
// SystemdServiceManager against a stand-in for systemd's manager on a private
// bus: systemd does not run here, and the tests must not ask the machine's.
#include "App/State/SystemdServiceManager.h"

#include "App/State/SystemdNames.h"
#include "PrivateBus.h"
#include "StandInSystemd.h"
#include "StatePrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoroTask>
#include <filesystem>

namespace dustwick {
namespace {

using namespace std::chrono_literals;
using test::StandInSystemd;
using testing::ElementsAre;

class SystemdServiceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(m_systemd.serving());
    }

    test::PrivateBus m_bus;
    StandInSystemd m_systemd{m_bus.connect(QStringLiteral("systemd"))};
    SystemdServiceManager m_manager{m_bus.connect(QStringLiteral("client"))};
};

TEST_F(SystemdServiceManagerTest, StatusFollowsTheUnitFileAndWhetherTheSocketListens) {
    struct Case {
        std::optional<QString> fileState;
        QString activeState; // empty: not loaded
        HelperStatus status;
    };
    // Read as a table: no unit file gives notFound; "enabled" or "enabled-runtime" with an active
    // socket gives enabled; an enabled file whose socket is unloaded, inactive or failed gives
    // requiresApproval; any other file state gives notRegistered, even with an active socket.
    const Case cases[] = {
        {std::nullopt, QString(), HelperStatus::notFound},
        {QStringLiteral("disabled"), QString(), HelperStatus::notRegistered},
        {QStringLiteral("disabled"), QStringLiteral("active"), HelperStatus::notRegistered},
        {QStringLiteral("masked"), QString(), HelperStatus::notRegistered},
        {QStringLiteral("masked-runtime"), QString(), HelperStatus::notRegistered},
        {QStringLiteral("static"), QStringLiteral("active"), HelperStatus::notRegistered},
        {QStringLiteral("linked"), QStringLiteral("active"), HelperStatus::notRegistered},
        {QStringLiteral("enabled"), QStringLiteral("active"), HelperStatus::enabled},
        {QStringLiteral("enabled-runtime"), QStringLiteral("active"), HelperStatus::enabled},
        {QStringLiteral("enabled"), QString(), HelperStatus::requiresApproval},
        {QStringLiteral("enabled"), QStringLiteral("inactive"), HelperStatus::requiresApproval},
        {QStringLiteral("enabled"), QStringLiteral("failed"), HelperStatus::requiresApproval},
    };
    for (const Case& c : cases) {
        m_systemd.unitFileState = c.fileState;
        m_systemd.unit.setActiveState(c.activeState);
        EXPECT_EQ(QCoro::waitFor(m_manager.status()), c.status)
            << c.fileState.value_or(QStringLiteral("no unit file")).toStdString() << ", "
            << c.activeState.toStdString();
    }
}

TEST_F(SystemdServiceManagerTest, RegistrationEnablesAndStartsTheSocketWithAuthorisationAllowed) {
    // A real job can end before the reply that names it is handled.
    for (const bool jobEndsBeforeReply : {false, true}) {
        // Each pass starts again from a disabled, unloaded unit with empty call records, not from
        // the first pass's enabled, active one.
        m_systemd.unitFileState = QStringLiteral("disabled");
        m_systemd.unit.setActiveState(QString());
        m_systemd.jobEndsBeforeReply = jobEndsBeforeReply;
        m_systemd.calls.clear();
        m_systemd.interactiveCalls.clear();

        EXPECT_EQ(QCoro::waitFor(m_manager.registerDaemon()), std::nullopt);
        EXPECT_EQ(QCoro::waitFor(m_manager.status()), HelperStatus::enabled);
        // IsSupersetOf allows other calls such as GetUnitFileState, while the order check below
        // covers only Subscribe against StartUnit.
        EXPECT_THAT(m_systemd.calls, testing::IsSupersetOf({QStringLiteral("EnableUnitFiles"),
                                                            QStringLiteral("Subscribe"),
                                                            QStringLiteral("StartUnit")}));
        // Subscribed before the start, or the job's end goes unheard.
        EXPECT_LT(m_systemd.calls.indexOf(QStringLiteral("Subscribe")),
                  m_systemd.calls.indexOf(QStringLiteral("StartUnit")));
        // Only the two calls that change the system may allow interactive authorisation, and
        // ElementsAre also fixes enable before start.
        EXPECT_THAT(m_systemd.interactiveCalls,
                    ElementsAre(QStringLiteral("EnableUnitFiles"), QStringLiteral("StartUnit")));
    }
}

TEST_F(SystemdServiceManagerTest, RefusedAuthorisationIsTheRegistrationsError) {
    const StandInSystemd::Error refusals[] = {
        {QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
         QStringLiteral("Interactive authentication required.")},
        {QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
         QStringLiteral("Access denied")},
    };
    // Each refusal ends registration at the enable call, and its message comes back as the error
    // unchanged.
    for (const auto& refusal : refusals) {
        m_systemd.calls.clear();
        m_systemd.enableError = refusal;
        EXPECT_EQ(QCoro::waitFor(m_manager.registerDaemon()), refusal.second);
        EXPECT_THAT(m_systemd.calls, ElementsAre(QStringLiteral("EnableUnitFiles")));
        EXPECT_EQ(QCoro::waitFor(m_manager.status()), HelperStatus::notRegistered);
    }
    // Refused at the start instead: enabled, but not listening.
    m_systemd.enableError.reset();
    // With enableError cleared the enable does its work, so refusing the start leaves an enabled
    // file with no listening socket, hence requiresApproval rather than notRegistered.
    m_systemd.startError = refusals[1];
    EXPECT_EQ(QCoro::waitFor(m_manager.registerDaemon()), refusals[1].second);
    EXPECT_EQ(QCoro::waitFor(m_manager.status()), HelperStatus::requiresApproval);
}

TEST_F(SystemdServiceManagerTest, MaskedUnitStaysMasked) {
    m_systemd.unitFileState = QStringLiteral("masked");
    EXPECT_EQ(QCoro::waitFor(m_manager.registerDaemon()),
              QStringLiteral("Unit file dev.fenmoor.dustwick.helper.socket is masked."));
    EXPECT_EQ(m_systemd.unitFileState, QStringLiteral("masked"));
    EXPECT_THAT(m_systemd.calls, testing::Not(testing::Contains(QStringLiteral("StartUnit"))));
}

TEST_F(SystemdServiceManagerTest, StartJobThatFailsIsAnError) {
    // A job result other than "done" appears in the error; the unit stays enabled but inactive.
    m_systemd.jobResult = QStringLiteral("failed");
    EXPECT_EQ(
        QCoro::waitFor(m_manager.registerDaemon()),
        QStringLiteral("systemd could not start dev.fenmoor.dustwick.helper.socket (failed)"));
    EXPECT_EQ(QCoro::waitFor(m_manager.status()), HelperStatus::requiresApproval);
}

TEST_F(SystemdServiceManagerTest, StartJobWhoseEndIsNeverAnnouncedEndsTheWaitAtTheLimit) {
    // The second argument is the wait limit; with jobResult reset no job end is ever announced, so
    // only the 200 ms limit ends the registration.
    SystemdServiceManager impatient(m_bus.connect(QStringLiteral("impatient")), 200ms);
    m_systemd.jobResult.reset();
    EXPECT_EQ(QCoro::waitFor(impatient.registerDaemon()),
              QStringLiteral("systemd did not finish starting dev.fenmoor.dustwick.helper.socket"));
}

// The bus runs but nothing owns systemd's name: status reads notFound, and the registration error
// is expected to name org.freedesktop.systemd1.
TEST(SystemdServiceManagerWithoutSystemdTest, BusWithoutSystemdHasNothingToRegister) {
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    SystemdServiceManager manager(bus.connect(QStringLiteral("client")));
    EXPECT_EQ(QCoro::waitFor(manager.status()), HelperStatus::notFound);
    const std::optional<QString> error = QCoro::waitFor(manager.registerDaemon());
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(error->toStdString(), testing::HasSubstr("org.freedesktop.systemd1"));
}

// The address names a socket file absent from a fresh temporary folder, so the connection never
// opens; the connection named "none" is removed from Qt's list at the end.
TEST(SystemdServiceManagerWithoutSystemdTest, NoBusMeansNotFoundAndRegistrationFails) {
    test::TemporaryFolder folder;
    const QString address =
        QStringLiteral("unix:path=") + QString::fromStdString(folder.path() / "no-bus");
    SystemdServiceManager manager(QDBusConnection::connectToBus(address, QStringLiteral("none")));
    EXPECT_EQ(QCoro::waitFor(manager.status()), HelperStatus::notFound);
    const std::optional<QString> error = QCoro::waitFor(manager.registerDaemon());
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

// Ties the unit name the code uses to a file under systemd/ in the DUSTWICK_PACKAGING folder.
TEST(SystemdNamesTest, TheSocketUnitIsThePackagedOne) {
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::path(DUSTWICK_PACKAGING) / "systemd" /
                                         QString(SystemdNames::helperSocketUnit).toStdString()));
}

} // namespace
} // namespace dustwick
