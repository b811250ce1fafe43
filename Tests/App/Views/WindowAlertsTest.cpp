// SPDX-License-Identifier: MIT
#include "App/State/AppState.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace dustwick {
namespace {

using test::WindowOnMac;

class WindowAlertsTest : public testing::Test {
protected:
    void SetUp() override { w.open(); }

    // Returns the alert of the fixture's window, or null when none is shown.
    Alert* alert() { return WindowOnMac::alert(w.view()); }

    // Clicks the alert's button named `name`; the alert then closes, and
    // the window comes to the front again, as a window manager brings it.
    void click(const char* name) {
        Alert* shown = alert();
        ASSERT_NE(shown, nullptr);
        auto* button = shown->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        WindowOnMac::activate(w.view());
    }

    WindowOnMac w;
};

TEST_F(WindowAlertsTest, TheRemovalErrorShowsItsLinesAndClosingClearsIt) {
    // A message with several lines is shown exactly as given, newlines included.
    w.state().setRemovalError(QStringLiteral("Acme.app: Permission denied\nCaches: gone"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->objectName(), QStringLiteral("removalErrorAlert"));
    EXPECT_EQ(alert()->title(), QStringLiteral("Some items could not be moved to the Trash"));
    EXPECT_EQ(alert()->message(), QStringLiteral("Acme.app: Permission denied\nCaches: gone"));
    EXPECT_TRUE(alert()->isModal());
    // OK both closes the alert and clears the state's removal error.
    click("okButton");
    EXPECT_EQ(w.state().removalError(), std::nullopt);
    EXPECT_EQ(alert(), nullptr);

    // Escape closes it as well, and clears it as well.
    w.state().setRemovalError(QStringLiteral("x: y"));
    ASSERT_NE(alert(), nullptr);
    // Escape takes the same path as OK and clears the error.
    QTest::keyClick(alert(), Qt::Key_Escape);
    EXPECT_EQ(w.state().removalError(), std::nullopt);
}

TEST_F(WindowAlertsTest, ThePermissionAlertOpensTheSettingsOnlyWhenAsked) {
    w.state().setNeedsAppManagement(true);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), QStringLiteral("Dustwick needs permission to remove apps"));
    // Cancel clears the request and opens nothing.
    click("cancelButton");
    EXPECT_FALSE(w.state().needsAppManagement());
    EXPECT_TRUE(w.mac.opened.empty());

    w.state().setNeedsAppManagement(true);
    // The settings button opens exactly one address, the app management settings, and clears the
    // request.
    click("openSystemSettingsButton");
    EXPECT_FALSE(w.state().needsAppManagement());
    ASSERT_EQ(w.mac.opened.size(), 1u);
    EXPECT_EQ(w.mac.opened.front().toString().toStdString(),
              AppState::appManagementSettingsAddress);
}

TEST_F(WindowAlertsTest, CancellingTheHelperAlertRegistersNothing) {
    w.state().setNeedsHelper(true);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), QStringLiteral("This app needs the Dustwick helper"));
    click("cancelButton");
    EXPECT_FALSE(w.state().needsHelper());
    // Cancelling must not attempt any registration.
    EXPECT_EQ(w.mac.serviceManager->registrations, 0);
}

TEST_F(WindowAlertsTest, AFailedRegistrationShowsItsErrorUnderTheRemovalErrorTitle) {
    // Refused: the daemon stays unregistered.
    w.mac.serviceManager->registrationError = QStringLiteral("Authentication was dismissed.");
    w.mac.serviceManager->statusAfterRegistration = HelperStatus::notRegistered;
    w.state().setNeedsHelper(true);
    click("enableHelperButton");
    // Registration completes asynchronously, so the test waits for the error alert to appear. The
    // alert carries the registration error text alone, under the removal-error title.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert() != nullptr; }));
    EXPECT_EQ(w.mac.serviceManager->registrations, 1);
    EXPECT_FALSE(w.state().needsHelper());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), QStringLiteral("Some items could not be moved to the Trash"));
    EXPECT_EQ(alert()->message(), QStringLiteral("Authentication was dismissed."));
}

TEST_F(WindowAlertsTest, ARegistrationThatWorksRaisesNothing) {
    w.state().setNeedsHelper(true);
    click("enableHelperButton");
    // The test waits for the one registration; success raises no alert and sets no removal error.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.mac.serviceManager->registrations == 1; }));
    EXPECT_EQ(w.state().removalError(), std::nullopt);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(WindowAlertsTest, AlertsShowOneAtATimeInTheirOrder) {
    // Both alerts are asked for at once. They queue in the order asked, and the second shows only
    // after the first closes.
    w.state().setNeedsHelper(true);
    w.state().setRemovalError(QStringLiteral("a: b"));
    ASSERT_NE(alert(), nullptr);
    // The helper's came first and stays; the error waits its turn.
    EXPECT_EQ(alert()->objectName(), QStringLiteral("helperAlert"));
    click("cancelButton");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->objectName(), QStringLiteral("removalErrorAlert"));
}

TEST_F(WindowAlertsTest, AnAlertShowsInTheActiveWindowOnly) {
    // Opening a second window makes it the active one. The alert attaches there, as a child of
    // that window's top level, and not to the first window.
    ContentView& second = w.open();
    w.state().setRemovalError(QStringLiteral("a: b"));
    EXPECT_EQ(WindowOnMac::alert(w.view()), nullptr);
    ASSERT_NE(WindowOnMac::alert(second), nullptr);
    EXPECT_EQ(WindowOnMac::alert(second)->parentWidget(), second.window());
}

TEST_F(WindowAlertsTest, AnAlertNoLongerAskedForGoes) {
    w.state().setNeedsAppManagement(true);
    ASSERT_NE(alert(), nullptr);
    // Withdrawing the request closes the alert without going through any of its buttons, so
    // nothing is opened.
    w.state().setNeedsAppManagement(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert() == nullptr; }));
    EXPECT_TRUE(w.mac.opened.empty());
}

} // namespace
} // namespace dustwick
