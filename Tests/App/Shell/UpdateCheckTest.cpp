// SPDX-License-Identifier: MIT
// The update check as the person meets it: the menu command, the alerts of
// its outcomes, and the automatic check at start.
#include "App/Shell/DustwickApp.h"
#include "App/Shell/MainWindow.h"
#include "App/Views/Alert.h"
#include "ControlledPools.h"
#include "FakeServiceManager.h"
#include "FakeWorkspace.h"
#include "FeedServer.h"
#include "Support/MacTree.h"
#include "Support/TemporaryFolder.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace dustwick {
namespace {

using test::FeedServer;

// The download name is built from the version, so "1.3" gives a name ending in "-1.3.tar.gz"; the
// release-notes element is added only when `notes` is non-empty.
QByteArray feedOffering(const QByteArray& version, const QByteArray& notes) {
    QByteArray item = "<dustwick:version>" + version +
                      "</dustwick:version><enclosure url=\"https://example.org/Dustwick-" +
                      version + ".tar.gz\"/>";
    if (!notes.isEmpty())
        item += "<dustwick:releaseNotesLink>" + notes + "</dustwick:releaseNotesLink>";
    return R"(<rss version="2.0" xmlns:dustwick="https://dustwick.fenmoor.dev/xml-namespaces/appcast">
<channel><item>)" +
           item + "</item></channel></rss>";
}

class UpdateCheckTest : public testing::Test {
protected:
    // The app goes first, then any top-level Alert still around; these can outlive the app as
    // top-level widgets.
    ~UpdateCheckTest() override {
        app.reset();
        // Alerts left over would be found by the next test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Alert*>(widget))
                delete widget;
        }
    }

    // Starts the application over a feed at `feed` (none: checks off),
    // running version 1.2.3, with its main window open.
    void start(const QUrl& feed) {
        mac.app("/Applications/Acme.app", {.bundleID = "com.acme", .name = "Acme"});
        auto ownedWorkspace = std::make_unique<test::FakeWorkspace>();
        workspace = ownedWorkspace.get();
        AppStateServices services;
        services.helper =
            std::make_unique<HelperClient>(std::make_unique<test::FakeServiceManager>(),
                                           mac.fixtureFolder() / "helper.socket", [] {});
        services.locations = mac.locations();
        services.pools = std::make_unique<test::ControlledPools>();
        // The settings file lives in this test's own empty temporary folder, so no earlier check
        // is recorded and the automatic check at start is always due.
        Updater::Setup updates;
        updates.feed = feed;
        updates.current = Version::parse(u"1.2.3").value();
        updates.settingsFile = QString::fromStdString((settings.path() / "updates.ini").string());
        app = std::make_unique<DustwickApp>(std::move(services), std::move(ownedWorkspace),
                                            QUrl(QStringLiteral("https://dustwick.example.org/")),
                                            std::move(updates));
        // The window must be exposed before tests look for its actions or its alerts.
        window = app->openWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Triggers the menu action by objectName; the ASSERT inside this void helper returns only from
    // the helper.
    void checkFromTheMenu() {
        auto* check = window->findChild<QAction*>(QStringLiteral("checkForUpdatesAction"));
        ASSERT_NE(check, nullptr);
        check->trigger();
    }

    // The alert named `name` once it shows; null when it never does.
    static Alert* alert(const char* name) {
        // Only a visible alert counts, so a hidden or closing one with the same name is passed
        // over.
        const auto shown = [name]() -> Alert* {
            for (Alert* candidate : alerts(name)) {
                if (candidate->isVisible())
                    return candidate;
            }
            return nullptr;
        };
        // Waits up to 20 s for a visible alert, then looks it up once more to return it.
        return QTest::qWaitFor([&] { return shown() != nullptr; }, 20'000) ? shown() : nullptr;
    }

    static QList<Alert*> alerts(const char* name) {
        QList<Alert*> found;
        // All widgets are scanned, not just top-level ones, so an alert parented to a window is
        // found too.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* shown = qobject_cast<Alert*>(widget);
                shown && shown->objectName() == QLatin1String(name))
                found.append(shown);
        }
        return found;
    }

    static void click(Alert* alert, const char* button) {
        auto* found = alert->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(found, nullptr) << button;
        // A real mouse click, so the button's own signal handling is exercised.
        QTest::mouseClick(found, Qt::LeftButton);
    }

    test::MacTree mac;
    test::TemporaryFolder settings;
    FeedServer server;
    test::FakeWorkspace* workspace = nullptr;
    std::unique_ptr<DustwickApp> app;
    MainWindow* window = nullptr;
};

// With no feed, no server is needed; the Help menu must end with About followed by the update
// command, which has an ellipsis and no shortcut.
TEST_F(UpdateCheckTest, TheCommandFollowsAboutInTheHelpMenu) {
    start(QUrl());
    auto* help = window->findChild<QMenu*>(QStringLiteral("helpMenu"));
    ASSERT_NE(help, nullptr);
    const QList<QAction*> actions = help->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.constLast()->objectName(), QStringLiteral("checkForUpdatesAction"));
    EXPECT_EQ(actions.at(actions.size() - 2)->objectName(), QStringLiteral("aboutAction"));
    EXPECT_EQ(actions.constLast()->text(), QStringLiteral("Check for &Updates…"));
    EXPECT_TRUE(actions.constLast()->shortcut().isEmpty());
}

TEST_F(UpdateCheckTest, ANewerVersionOffersItsDownloadAndReleaseNotes) {
    server.answer(QStringLiteral("/feed.xml"),
                  FeedServer::feed(feedOffering("1.3", "https://example.org/notes/1.3.html")));
    start(server.url(QStringLiteral("/feed.xml")));
    // Started with the application: the automatic check has asked, and
    // speaks of the newer version by itself.
    QPointer<Alert> offer = alert("updateAvailableAlert");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(offer->title(), QStringLiteral("Dustwick 1.3 is available"));
    EXPECT_EQ(offer->message(),
              QStringLiteral("You have version 1.2.3. The download opens in your browser."));

    // Release notes open the notes link and leave the offer showing.
    click(offer, "releaseNotesButton");
    EXPECT_EQ(workspace->openedUrls,
              QList<QUrl>{QUrl(QStringLiteral("https://example.org/notes/1.3.html"))});
    EXPECT_TRUE(offer->isVisible());

    // Download opens the version's archive and closes the offer, which the QPointer sees become
    // null.
    click(offer, "downloadButton");
    EXPECT_EQ(workspace->openedUrls.constLast(),
              QUrl(QStringLiteral("https://example.org/Dustwick-1.3.tar.gz")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return offer.isNull(); }));
}

TEST_F(UpdateCheckTest, TheAutomaticCheckIsSilentUnlessThereIsANewerVersion) {
    // The feed offers the same version, so the automatic check finishes silently.
    server.answer(QStringLiteral("/feed.xml"), FeedServer::feed(feedOffering("1.2.3", {})));
    start(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->updater().isChecking(); }, 20'000));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(alerts("upToDateAlert").isEmpty());

    // The person's check says so, in its own alert; asked again, one alert
    // stays, the newest.
    checkFromTheMenu();
    QPointer<Alert> first = alert("upToDateAlert");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->message(), QStringLiteral("Dustwick 1.2.3 is the newest version available."));
    checkFromTheMenu();
    // The first alert must be destroyed before looking again, or alert() could return that first
    // one instead of its replacement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 20'000));
    Alert* second = alert("upToDateAlert");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(alerts("upToDateAlert").size(), 1);
    click(second, "okButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts("upToDateAlert").isEmpty(); }));
}

TEST_F(UpdateCheckTest, AFailedCheckSaysWhyAndAnOlderVersionIsNoUpdate) {
    // The feed offers 1.2, older than 1.2.3, so the automatic check raises no offer.
    server.answer(QStringLiteral("/feed.xml"), FeedServer::feed(feedOffering("1.2", {})));
    start(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->updater().isChecking(); }, 20'000));
    EXPECT_EQ(server.requests().size(), 1);

    // 2 << 20 is 2 MiB of '<', over the 1 MiB limit, so the menu check fails and its alert gives
    // that reason.
    server.answer(QStringLiteral("/feed.xml"), FeedServer::feed(QByteArray(2 << 20, '<')));
    checkFromTheMenu();
    Alert* failed = alert("updateCheckFailedAlert");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->title(), QStringLiteral("Dustwick could not check for updates"));
    EXPECT_EQ(failed->message(),
              QStringLiteral("The update feed is larger than 1 MiB. Try again later."));
    EXPECT_TRUE(alerts("updateAvailableAlert").isEmpty());
    click(failed, "okButton");
    // Dismissing the failure alert opens nothing in the workspace.
    EXPECT_TRUE(workspace->openedUrls.isEmpty());
}

TEST_F(UpdateCheckTest, WithoutAFeedTheCommandSaysChecksAreOff) {
    // With no feed, the menu command explains that checks are off, sends no request, and writes no
    // settings file.
    start(QUrl());
    checkFromTheMenu();
    Alert* off = alert("updatesOffAlert");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->title(), QStringLiteral("This copy of Dustwick does not check for updates"));
    click(off, "okButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts("updatesOffAlert").isEmpty(); }));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(settings.path() / "updates.ini"));
}

} // namespace
} // namespace dustwick
