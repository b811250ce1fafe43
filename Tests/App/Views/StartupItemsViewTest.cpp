// SPDX-License-Identifier: MIT
// The startup-items screen in the window: the offer to enable the helper,
// the unreadable database, the items as the helper daemon's test variant
// reads them, and their rows.
#include "App/Views/StartupItemsView.h"

#include "App/Desktop/Theme.h"
#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/EmptyState.h"
#include "App/Views/StartupItemListModel.h"
#include "Support/StartupItemDaemon.h"
#include "Support/Unprivileged.h"
#include "Support/UnprivilegedClient.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#ifndef DUSTWICK_TEST_HELPER
#error "DUSTWICK_TEST_HELPER must name the test variant of the daemon"
#endif

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::WindowOnMac;
using Content = StartupItemsView::Content;

// One entry of the dump. The developer defaults to the literal "(null)", which is written as-is
// into the record.
struct Record {
    std::string name;
    std::string url; // a file URL
    bool isEnabled = true;
    std::string developer = "(null)";
};

// A dump as the database tool prints it; records before any section header
// belong to whoever reads them.
std::string dump(const std::vector<Record>& records) {
    // Records are numbered from 1, and the number fills the header, the UUID and the identifier.
    // For example, the second record gets " #2:", "UUID: 0000-2" and "Identifier: 2.test.2". A
    // blank line after the URL ends each record.
    std::string text;
    int number = 0;
    for (const Record& record : records) {
        ++number;
        text += " #" + std::to_string(number) + ":\n";
        text += "  UUID: 0000-" + std::to_string(number) + "\n";
        text += "  Name: " + record.name + "\n";
        text += "  Developer Name: " + record.developer + "\n";
        text += "  Type: app (0x2)\n";
        // The Disposition's first word carries the switch state; the other flags are the same for
        // every record.
        text += std::string("  Disposition: [") + (record.isEnabled ? "enabled" : "disabled") +
                ", allowed, visible, notified]\n";
        text += "  Identifier: 2.test." + std::to_string(number) + "\n";
        text += "  URL: " + record.url + "\n\n";
    }
    return text;
}

class StartupItemsViewTest : public testing::Test {
protected:
    // The window opens before every test, but the startup screen is shown only once a test calls
    // openScreen.
    void SetUp() override { w.open(); }

    StartupItemsView& screen() const { return *w.view().findChild<StartupItemsView*>(); }
    // The page of the screen's content now shown.
    QWidget* page() const { return screen().findChild<QStackedWidget*>()->currentWidget(); }
    QPushButton* button(const char* name) const {
        return screen().findChild<QPushButton*>(QLatin1String(name));
    }
    // Screens are chosen through the same selected bundle ID as applications, using the startup
    // screen's id.
    void openScreen() { w.state().setSelectedBundleID(std::string(SidebarScreens::startup)); }

    // The bundle is created in the fake tree, and its path is returned as a file URL with a
    // trailing slash. Every such bundle has the bundle ID "test.app".
    std::string appURL(std::string_view treePath) {
        return "file://" + w.mac.mac.app(treePath, {.bundleID = "test.app"}).string() + "/";
    }
    // Only the path is resolved and no bundle is created, so the URL names an app that is missing.
    std::string goneURL(std::string_view treePath) {
        return "file://" + w.mac.mac.real(treePath).string() + "/";
    }

    // Shows `items` as read, with `total` items in all, the daemon enabled.
    void showRead(std::vector<StaleBackgroundItem> items, qint64 total) {
        // With the helper enabled and nothing listening, the read fails first. Waiting for that
        // state puts the injected properties after the failed read instead of racing it.
        w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
        openScreen();
        QTRY_COMPARE(screen().content(), Content::unreadable);
        // QObject::setProperty returns true only for a declared property, so these assertions
        // catch a renamed or removed property.
        ASSERT_TRUE(w.state().setProperty("backgroundItemsTotal", total));
        ASSERT_TRUE(w.state().setProperty("backgroundItemsUnreadable", false));
        ASSERT_TRUE(w.state().setProperty(
            "staleBackgroundItems",
            QVariant::fromValue(
                std::optional<std::vector<StaleBackgroundItem>>(std::move(items)))));
    }

    WindowOnMac w;
};

// The client trusts only a daemon that runs as root, and the daemon serves
// only clients that do not: as root, the window reads as the unprivileged
// user, with the fixture open to that user.
class StartupItemsFromTheDaemonTest : public StartupItemsViewTest {
protected:
    // The fixture folder must be made reachable before the base SetUp opens the window, so that
    // the window reading as the unprivileged user can see it.
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "the client trusts only a daemon running as root, and the daemon "
                            "serves only clients that are not root: needs root";
        test::makeReachable(w.mac.mac.fixtureFolder());
        StartupItemsViewTest::SetUp();
    }

    // The daemon's test variant serves `dumpText` on the fake's socket. The returned pointer keeps
    // it running, so callers hold it for the whole test.
    std::unique_ptr<test::StartupItemDaemon> serve(const std::string& dumpText) {
        auto daemon = std::make_unique<test::StartupItemDaemon>(DUSTWICK_TEST_HELPER,
                                                                w.mac.socket(), dumpText);
        EXPECT_TRUE(daemon->isListening());
        return daemon;
    }
};

TEST_F(StartupItemsViewTest, AwaitingApprovalKeepsOfferingTheHelperNotTheProgress) {
    // A helper awaiting approval keeps the offer on screen and starts no read.
    w.mac.serviceManager->reportedStatus = HelperStatus::requiresApproval;
    openScreen();
    QTRY_COMPARE(screen().content(), Content::needsHelper);
    EXPECT_FALSE(w.state().isScanning());
    const auto* offer = qobject_cast<const EmptyState*>(page());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->title(), QStringLiteral("Reading this list needs the Dustwick helper"));
    EXPECT_TRUE(offer->description().startsWith(
        QStringLiteral("The list of startup items is readable only with elevated access.")));
    EXPECT_TRUE(button("enableHelperButton")->isVisible());
    EXPECT_TRUE(button("enableHelperButton")->isEnabled());
}

TEST_F(StartupItemsViewTest, AFailedRegistrationShowsItsReasonAndReadsNothing) {
    w.mac.serviceManager->registrationError = QStringLiteral("Authorization denied.");
    w.mac.serviceManager->statusAfterRegistration = HelperStatus::notRegistered;
    openScreen();
    QTRY_COMPARE(screen().content(), Content::needsHelper);
    // The spy starts after the screen has settled, so it counts only scanning changes caused by
    // the click.
    QSignalSpy scanning(&w.state(), &AppState::isScanningChanged);

    QTest::mouseClick(button("enableHelperButton"), Qt::LeftButton);

    // A registration failure on this screen appears in the removal-error alert, with its reason
    // after "Helper registration failed: ".
    QTRY_VERIFY(w.alert(w.view()) != nullptr);
    EXPECT_EQ(w.alert(w.view())->title(),
              QStringLiteral("Some items could not be moved to the Trash"));
    EXPECT_EQ(w.alert(w.view())->message(),
              QStringLiteral("Helper registration failed: Authorization denied."));
    // Exactly one registration is attempted, and no read follows it.
    EXPECT_EQ(w.mac.serviceManager->registrations, 1);
    EXPECT_EQ(scanning.count(), 0) << "a read was started";
    EXPECT_EQ(screen().content(), Content::needsHelper);
}

TEST_F(StartupItemsViewTest, AnEnabledHelperWithoutTheDatabaseSaysSoInWords) {
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    openScreen();
    // Nothing listens on the daemon's socket.
    QTRY_COMPARE(screen().content(), Content::unreadable);
    const auto* state = qobject_cast<const EmptyState*>(page());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Startup items could not be read"));
    // An unreadable database must not be described as an empty result.
    EXPECT_FALSE(state->description().contains(QStringLiteral("Nothing left behind")));
    EXPECT_FALSE(w.state().isScanning());
    EXPECT_TRUE(button("tryAgainButton")->isVisible());
}

TEST_F(StartupItemsViewTest, EnablingReadsTheListAfterASuccessfulRegistration) {
    // The fake's default registration succeeds, and the read that follows finds no daemon.
    openScreen();
    QTRY_COMPARE(screen().content(), Content::needsHelper);
    QTest::mouseClick(button("enableHelperButton"), Qt::LeftButton);
    // The read found no daemon: only a read can tell that.
    QTRY_COMPARE(screen().content(), Content::unreadable);
    EXPECT_EQ(w.state().removalError(), std::nullopt);
}

TEST_F(StartupItemsViewTest, AHelperApprovedElsewhereIsReadAsSoonAsTheWindowNoticesIt) {
    openScreen();
    QTRY_COMPARE(screen().content(), Content::needsHelper);
    // Approved in another program; the application learns it when it comes
    // to the front.
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    // The application becoming active makes the window check the helper's status again and read if
    // the startup screen is open.
    Q_EMIT w.mac.activation->applicationBecameActive();
    QTRY_COMPARE(screen().content(), Content::unreadable);

    // Elsewhere in the window the same notice reads nothing.
    w.mac.serviceManager->reportedStatus = HelperStatus::notRegistered;
    w.state().setSelectedBundleID(std::string(SidebarScreens::orphans));
    // Scanning started for the orphans screen must finish before the spy starts, so the count
    // below covers only the activation.
    QTRY_VERIFY(!w.state().isScanning());
    QSignalSpy scanning(&w.state(), &AppState::isScanningChanged);
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    Q_EMIT w.mac.activation->applicationBecameActive();
    // The status is refreshed, but since the startup screen is not shown, no read starts.
    QTRY_COMPARE(w.state().helper()->status(), HelperStatus::enabled);
    EXPECT_EQ(scanning.count(), 0);
}

TEST_F(StartupItemsViewTest, ASwitchedOffItemShowsTheOutlinedSymbolInTheSecondaryColour) {
    // Each item is named `name`, has the identifier "2." + name and the kind "app", and is stale
    // because its app is missing.
    const auto item = [](const char* name, bool isEnabled) {
        BackgroundItem background;
        background.identifier = std::string("2.") + name;
        background.name = name;
        background.kind = "app";
        background.isEnabled = isEnabled;
        return StaleBackgroundItem{background, StaleReason::appMissing};
    };
    showRead({item("On", true), item("Off", false)}, 2);
    QTRY_COMPARE(screen().content(), Content::items);

    auto* list = screen().findChild<QListView*>(QStringLiteral("startupItemList"));
    const QImage drawn = list->viewport()->grab().toImage();
    const QColor orange = Theme::color(Theme::Role::caution, list->palette());
    // The symbol sits at the row's left, vertically centred.
    const auto symbolPixels = [&](int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        int orangeish = 0;
        int drawnPixels = 0;
        const QColor background = drawn.pixelColor(rect.left() + 2, rect.top() + 2);
        for (int x = rect.left() + 10; x < rect.left() + 34; ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const QColor c = drawn.pixelColor(x, y);
                if (c != background)
                    ++drawnPixels;
                // Grey pixels have hue −1 and saturation 0, so anti-aliased grey never counts as
                // orange.
                if (std::abs(c.hue() - orange.hue()) < 12 && c.saturation() > 120)
                    ++orangeish;
            }
        }
        return std::pair{orangeish, drawnPixels};
    };
    const auto [onOrange, onDrawn] = symbolPixels(0);
    const auto [offOrange, offDrawn] = symbolPixels(1);
    EXPECT_GT(onOrange, 100) << "switched on: a filled orange disc";
    EXPECT_EQ(offOrange, 0) << "switched off: no orange";
    EXPECT_GT(offDrawn, 20) << "switched off: an outline is drawn";
    EXPECT_LT(offDrawn, onDrawn) << "the outline covers less than the filled disc";

    // The accessible text joins the name, kind, reason and switch state; a developer is added only
    // when one is known, so this row has none.
    EXPECT_EQ(list->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Off, app, Its app is gone, Switched off"));
}

TEST_F(StartupItemsFromTheDaemonTest, FortyOneItemsReadWithNoneStale) {
    std::vector<Record> records;
    // Every record's bundle exists, so none of the 41 items is stale.
    for (int index = 0; index < 41; ++index)
        records.push_back({"App" + std::to_string(index),
                           appURL("/Applications/App" + std::to_string(index) + ".app")});
    const auto daemon = serve(dump(records));
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    {
        // The read happens while the client object lives; the block ends it once the screen has
        // left the reading state, allowing up to 15000 ms.
        test::UnprivilegedClient client;
        openScreen();
        QTRY_VERIFY_WITH_TIMEOUT(screen().content() != Content::reading, 15000);
    }
    // With nothing stale, the empty state still counts every item read.
    ASSERT_EQ(screen().content(), Content::nothingLeftBehind);
    const auto* state = qobject_cast<const EmptyState*>(page());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->title(), QStringLiteral("Nothing left behind"));
    EXPECT_EQ(state->description(),
              QStringLiteral("All 41 startup items belong to installed apps."));
}

TEST_F(StartupItemsFromTheDaemonTest, StaleItemsAreListedAndCountedAndPointToTheSettings) {
    // Present exists, Binned sits in the Trash with a developer, and Gone is missing and switched
    // off.
    const std::string present = appURL("/Applications/Present.app");
    const std::string inTrash = appURL("~/.Trash/Binned.app");
    const auto daemon = serve(dump({{"Present", present},
                                    {"Binned", inTrash, true, "Binned Labs"},
                                    {"Gone", goneURL("/Applications/Gone.app"), false}}));
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    {
        test::UnprivilegedClient client;
        openScreen();
        QTRY_VERIFY_WITH_TIMEOUT(screen().content() != Content::reading, 15000);
    }
    ASSERT_EQ(screen().content(), Content::items);
    const QAbstractItemModel* rows =
        screen().findChild<QListView*>(QStringLiteral("startupItemList"))->model();
    // Present is not stale, so only two of the three records get rows, in the dump's order.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(
        rows->index(0, 0).data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("Binned, app, Its app is in the Trash, Binned Labs, Still switched on"));
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Gone, app, Its app is gone, Switched off"));
    // The footer counts stale items out of all items read: 2 of 3.
    EXPECT_EQ(screen().findChild<QLabel*>(QStringLiteral("startupFooterText"))->text(),
              QStringLiteral("2 of 3 items. Harmless — nothing behind them can launch, and macOS "
                             "offers no way to remove the entries. Their switches are in System "
                             "Settings."));

    // The settings button takes one approval step through the fake.
    QTest::mouseClick(button("openSystemSettingsButton"), Qt::LeftButton);
    EXPECT_EQ(w.mac.approvalSteps, 1);
}

TEST_F(StartupItemsFromTheDaemonTest, TryingAgainReadsTheDatabaseOnceTheDaemonAnswers) {
    w.mac.serviceManager->reportedStatus = HelperStatus::enabled;
    openScreen();
    // No daemon is running yet, so the first read fails.
    QTRY_COMPARE(screen().content(), Content::unreadable);

    // The daemon starts only after that failure; Try Again must read again instead of keeping the
    // earlier result.
    const auto daemon = serve(dump({{"Gone", goneURL("/Applications/Gone.app")}}));
    {
        test::UnprivilegedClient client;
        QTest::mouseClick(button("tryAgainButton"), Qt::LeftButton);
        // The wait must get past both the old unreadable state and the reading state before the
        // result is checked.
        QTRY_VERIFY_WITH_TIMEOUT(screen().content() != Content::unreadable &&
                                     screen().content() != Content::reading,
                                 15000);
    }
    EXPECT_EQ(screen().content(), Content::items);
}

} // namespace
} // namespace dustwick
