// SPDX-License-Identifier: MIT
#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/EmptyState.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStackedWidget>

namespace dustwick {
namespace {

using test::WindowOnMac;

class ContentViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Two applications installed before the window opens. open() shows the window and loads
        // them, so each test starts with a filled list.
        w.mac.mac.app("/Applications/Acme Editor.app",
                      {.bundleID = "com.acme.editor", .name = "Acme Editor"});
        w.mac.mac.app("/Applications/Zest.app", {.bundleID = "org.zest.app", .name = "Zest"});
        w.open();
    }

    QUrl url(const std::filesystem::path& path) {
        // A file URL for a fixture path, in the form a drop of files carries.
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }

    const EmptyState* emptyState() const {
        // The current page of the detail area cast to EmptyState; it is null when another kind of
        // page is showing.
        return qobject_cast<const EmptyState*>(
            w.view().findChild<QStackedWidget*>(QStringLiteral("detailArea"))->currentWidget());
    }

    WindowOnMac w;
};

TEST_F(ContentViewTest, FirstShownItLoadsTheApplicationsAndEachFurtherWindowDoesToo) {
    EXPECT_EQ(w.shownNames(), (std::vector<std::string>{"Acme Editor", "Zest"}));
    // Installed after the first window has loaded, so only a new load can list it.
    w.mac.mac.app("/Applications/Quill.app", {.bundleID = "net.quill", .name = "Quill"});
    // Opening a second window loads the applications again.
    ContentView& second = w.open();
    EXPECT_EQ(w.appList(second)->model()->rowCount(), 3);
    // The first window shows the same state.
    EXPECT_EQ(w.shownNames(), (std::vector<std::string>{"Acme Editor", "Quill", "Zest"}));
}

TEST_F(ContentViewTest, IsASplitViewNoSmallerThanItsMinimum) {
    const auto* split = w.view().findChild<QSplitter*>(QStringLiteral("splitView"));
    ASSERT_NE(split, nullptr);
    // The window's minimum is 720 × 460, the sidebar keeps at least 220 px, and neither pane can
    // be collapsed.
    EXPECT_EQ(w.view().minimumSize(), QSize(720, 460));
    EXPECT_GE(split->widget(0)->minimumWidth(), 220);
    EXPECT_FALSE(split->childrenCollapsible());
}

TEST_F(ContentViewTest, ADroppedApplicationIsSelectedEvenAmongOtherFiles) {
    const auto elsewhere =
        w.mac.mac.app("~/Downloads/Quill.app", {.bundleID = "net.quill", .name = "Quill"});
    const auto notes = w.mac.mac.file("~/Downloads/notes.txt", std::string_view("hello"));
    // The drop holds a plain file, that application and an app already listed. The expected
    // selection is net.quill, the first application in the drop, and the drop is accepted.
    EXPECT_TRUE(
        w.drop({url(notes), url(elsewhere), url(w.mac.mac.real("/Applications/Zest.app"))}));
    EXPECT_EQ(w.state().selectedBundleID(), "net.quill");
    // Added to the list, and shown selected there.
    const QModelIndex current = w.appList(w.view())->currentIndex();
    EXPECT_EQ(current.data().toString(), QStringLiteral("Quill"));
    // The dropped app is also added to the list and shown there as the current, selected row.
    EXPECT_TRUE(w.appList(w.view())->selectionModel()->isSelected(current));
}

TEST_F(ContentViewTest, DropsThatSelectNothingAreRefused) {
    struct Case {
        const char* what;
        QList<QUrl> urls;
    };
    const auto capitals =
        w.mac.mac.app("~/Downloads/Loud.APP", {.bundleID = "com.loud", .name = "Loud"});
    const auto apple =
        w.mac.mac.app("~/Downloads/Notes.app", {.bundleID = "com.apple.Notes", .name = "Notes"});
    const auto noIdentifier = w.mac.mac.app("~/Downloads/Blank.app", {.name = "Blank"});
    // Refused cases: an extension in capitals, a URL that is no local file, an app whose bundle ID
    // begins with com.apple, an app with no bundle ID, and a file that is no app.
    const std::vector<Case> cases{
        {"extension in capitals", {url(capitals)}},
        {"no file", {QUrl(QStringLiteral("https://example.org/Acme.app"))}},
        {"Apple's own", {url(apple)}},
        {"no bundle identifier", {url(noIdentifier)}},
        {"no application", {url(w.mac.mac.file("~/Downloads/a.txt", std::string_view("a")))}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(w.drop(c.urls)) << c.what;
        // A refused drop must leave the selection empty and the list at its two applications.
        EXPECT_EQ(w.state().selectedBundleID(), std::nullopt) << c.what;
        EXPECT_EQ(w.shownNames().size(), 2u) << c.what;
    }
}

TEST_F(ContentViewTest, TheDetailShowsWhatTheSelectionAsksFor) {
    // With nothing selected, the detail shows the "Select an app" empty state.
    EXPECT_EQ(w.detailPage(), QStringLiteral("selectAnAppPage"));
    EXPECT_EQ(emptyState()->title(), QStringLiteral("Select an app"));
    EXPECT_EQ(emptyState()->description(),
              QStringLiteral("Pick an app to see what it would leave behind."));

    struct Case {
        std::string_view screen;
        const char* page;
    };
    for (const Case& c : {Case{SidebarScreens::devCaches, "devCachesPage"},
                          Case{SidebarScreens::orphans, "orphansPage"},
                          Case{SidebarScreens::startup, "startupPage"}}) {
        // The sidebar screens are selected by storing their IDs as the selected bundle ID, and
        // each one picks its own detail page.
        w.state().setSelectedBundleID(std::string(c.screen));
        EXPECT_EQ(w.detailPage(), QLatin1String(c.page));
    }

    // Clicking an app shows the detail page with that app's name.
    w.clickApp("com.acme.editor");
    EXPECT_EQ(w.detailPage(), QStringLiteral("detailPage"));
    EXPECT_EQ(w.view().findChild<QLabel*>(QStringLiteral("appNameLabel"))->text(),
              QStringLiteral("Acme Editor"));
}

TEST_F(ContentViewTest, ScanningShowsEvenWhileAnOlderScanIsStored) {
    w.clickApp("com.acme.editor");
    // The click ran a scan to its end, so a stored scan exists before isScanning is raised.
    ASSERT_TRUE(w.state().scan().has_value());
    // A scan running again over the stored one (the state's own field, set
    // through the property system).
    ASSERT_TRUE(w.state().setProperty("isScanning", true));
    // While a scan is running the scanning page wins over the stored scan's detail, and the detail
    // returns once it ends.
    EXPECT_EQ(w.detailPage(), QStringLiteral("scanningPage"));
    ASSERT_TRUE(w.state().setProperty("isScanning", false));
    EXPECT_EQ(w.detailPage(), QStringLiteral("detailPage"));
}

TEST_F(ContentViewTest, AfterARemovalTheNoteShowsWithTheWayBack) {
    // The note is set through the property system, as a finished removal would set it. It takes
    // over the detail area.
    ASSERT_TRUE(w.state().setProperty(
        "lastRemovalNote",
        QVariant::fromValue(std::optional<QString>(QStringLiteral("Moved 12 items (4 MB).")))));
    EXPECT_EQ(w.detailPage(), QStringLiteral("removalNotePage"));
    EXPECT_EQ(emptyState()->title(), QStringLiteral("Moved to Trash"));
    EXPECT_EQ(emptyState()->description(),
              QStringLiteral("Moved 12 items (4 MB). Restore anytime from the Trash."));
    // A screen's selection comes first.
    w.state().setSelectedBundleID(std::string(SidebarScreens::orphans));
    EXPECT_EQ(w.detailPage(), QStringLiteral("orphansPage"));
}

} // namespace
} // namespace dustwick
