// SPDX-License-Identifier: MIT
#include "App/Shell/DustwickApp.h"

#include "App/Desktop/AboutDialog.h"
#include "App/Shell/MainWindow.h"
#include "App/State/AppState.h"
#include "App/Views/ContentView.h"
#include "ControlledPools.h"
#include "FakeServiceManager.h"
#include "FakeWorkspace.h"
#include "Support/MacTree.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace dustwick {
namespace {

// Every test gets one installed app in a fake Mac tree, a fake workspace, a fake service manager,
// controlled pools, and a fixed website URL.
class DustwickAppTest : public testing::Test {
protected:
    void SetUp() override {
        mac.app("/Applications/Acme.app", {.bundleID = "com.acme", .name = "Acme"});
        auto ownedWorkspace = std::make_unique<test::FakeWorkspace>();
        // The raw pointer is taken before the unique_ptr is moved into the app; the tests read it
        // only while `app` exists.
        workspace = ownedWorkspace.get();
        AppStateServices services;
        services.helper =
            std::make_unique<HelperClient>(std::make_unique<test::FakeServiceManager>(),
                                           mac.fixtureFolder() / "helper.socket", [] {});
        services.locations = mac.locations();
        services.pools = std::make_unique<test::ControlledPools>();
        app = std::make_unique<DustwickApp>(std::move(services), std::move(ownedWorkspace),
                                            QUrl(QStringLiteral("https://dustwick.example.org/")));
    }

    // Finds an action by its objectName anywhere under `window`; a missing action records a
    // failure naming it.
    QAction* action(QWidget* window, const char* name) {
        auto* found = window->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    test::MacTree mac;
    test::FakeWorkspace* workspace = nullptr;
    std::unique_ptr<DustwickApp> app;
};

TEST_F(DustwickAppTest, EveryNewWindowShowsTheOneState) {
    MainWindow* first = app->openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    // The new window is appended to windows(), so the second one is at index 1.
    action(first, "newWindowAction")->trigger();
    ASSERT_EQ(app->windows().size(), 2);
    MainWindow* second = app->windows().at(1);
    // A selection made in one window shows in the other.
    app->state().setSelectedBundleID("com.acme");
    for (MainWindow* window : app->windows()) {
        auto* list = window->findChild<QListView*>(QStringLiteral("appList"));
        EXPECT_EQ(list->selectionModel()->selectedIndexes().value(0).data().toString(),
                  QStringLiteral("Acme"));
    }
    action(second, "closeWindowAction")->trigger();
    // Polled rather than read at once, because the window list may shrink only after events are
    // processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->windows().size() == 1; }));
    // The state outlives its windows.
    EXPECT_EQ(app->state().selectedBundleID(), "com.acme");
}

TEST_F(DustwickAppTest, TheMenusCarryThisDesktopsShortcuts) {
    MainWindow* window = app->openWindow();
    struct Case {
        const char* action;
        QKeySequence shortcut;
    };
    // File-menu actions carry Ctrl+N, Ctrl+W and Ctrl+Q; the website and About actions have no
    // shortcut, an empty QKeySequence.
    for (const Case& c :
         {Case{"newWindowAction", QKeySequence(Qt::CTRL | Qt::Key_N)},
          Case{"closeWindowAction", QKeySequence(Qt::CTRL | Qt::Key_W)},
          Case{"quitAction", QKeySequence(Qt::CTRL | Qt::Key_Q)},
          Case{"websiteAction", QKeySequence()}, Case{"aboutAction", QKeySequence()}})
        EXPECT_EQ(action(window, c.action)->shortcut(), c.shortcut) << c.action;
    // The menu bar holds exactly two menus, File then Help.
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(action(window, "aboutAction")->text(), QStringLiteral("&About Dustwick"));
    EXPECT_EQ(action(window, "websiteAction")->text(), QStringLiteral("Dustwick &Website"));
}

TEST_F(DustwickAppTest, TheWebsiteOpensInTheBrowserAndAboutCreditsItsHost) {
    MainWindow* window = app->openWindow();
    action(window, "websiteAction")->trigger();
    // The website is handed to the workspace with the configured URL, so the fake records it
    // instead of a browser opening.
    EXPECT_EQ(workspace->openedUrls,
              QList<QUrl>{QUrl(QStringLiteral("https://dustwick.example.org/"))});

    // Triggering About twice must still leave a single dialog under the window, and it must be
    // visible.
    action(window, "aboutAction")->trigger();
    action(window, "aboutAction")->trigger();
    const QList<AboutDialog*> abouts = window->findChildren<AboutDialog*>();
    ASSERT_EQ(abouts.size(), 1);
    EXPECT_TRUE(abouts.front()->isVisible());
    auto* credits = abouts.front()->findChild<QLabel*>(QStringLiteral("aboutCredits"));
    // The host appears as text between > and <, that is, as the visible text of a markup element.
    EXPECT_TRUE(credits->text().contains(QStringLiteral(">dustwick.example.org<")));
}

TEST_F(DustwickAppTest, QuitClosesEveryWindow) {
    app->openWindow();
    app->openWindow();
    // A QPointer becomes null when its window is destroyed, which proves quitting deletes windows
    // rather than only hiding them.
    QPointer<MainWindow> first = app->windows().front();
    action(first, "quitAction")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->windows().isEmpty(); }));
    EXPECT_TRUE(first.isNull());
}

TEST_F(DustwickAppTest, TheWindowCannotBeMadeSmallerThanItsContent) {
    MainWindow* window = app->openWindow();
    // A resize below the minimum is clamped, so the window stays at least 720×460.
    window->resize(100, 100);
    EXPECT_GE(window->width(), 720);
    EXPECT_GE(window->height(), 460);
}

} // namespace
} // namespace dustwick
