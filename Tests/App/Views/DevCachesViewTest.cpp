// SPDX-License-Identifier: MIT
// The developer-caches screen in the window: the caches present, the
// summary, the question with its wording for any count, Return, and the
// move to the Trash, together with orphans moved from their own screen.
#include "App/Views/DevCachesView.h"

#include "App/State/AppState.h"
#include "App/State/SidebarScreens.h"
#include "App/Views/ChecklistRoles.h"
#include "App/Views/ChecklistView.h"
#include "App/Views/DevCacheListModel.h"
#include "App/Views/MoveToTrashButton.h"
#include "App/Views/OrphansView.h"
#include "App/Views/TrashConfirmation.h"
#include "WindowOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QLabel>
#include <QTest>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::WindowOnMac;

constexpr std::int64_t megabyte = 245 * 4096;

class DevCachesViewTest : public testing::Test {
protected:
    void SetUp() override {
        // The three caches get 3, 2 and 1 units of size, so a largest-first list must read npm,
        // pip, Go; the files exist before the window opens so its first scan finds them.
        w.mac.mac.file("~/.npm/_cacache/index-v5/00/aa", 3 * megabyte);
        w.mac.mac.file("~/Library/Caches/pip/http/0a/1b", 2 * megabyte);
        w.mac.mac.file("~/Library/Caches/go-build/00/obj", megabyte);
        w.open();
    }

    void openScreen(std::string_view screen) {
        w.state().setSelectedBundleID(std::string(screen));
        // Changing the sidebar selection starts a scan that finishes later, so this polls until
        // the scan result of the chosen screen is filled in; any screen other than the caches one
        // is taken to be the orphans screen.
        QTRY_VERIFY(screen == SidebarScreens::devCaches ? w.state().devCaches().has_value()
                                                        : w.state().orphans().has_value());
    }

    // Dereferences the lookup, so it may only be called once the window has built its caches
    // screen.
    DevCachesView& screen() const { return *w.view().findChild<DevCachesView*>(); }
    ChecklistView* list(const char* name) const {
        return w.view().findChild<ChecklistView*>(QLatin1String(name));
    }

    // Finds the row whose shown text equals the name exactly and clicks the centre of that row's
    // checkbox, the way a user would, rather than setting the check state on the model.
    void tick(ChecklistView* view, const QString& name) {
        const QAbstractItemModel* model = view->model();
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        // A failed assertion here only leaves this helper, so the calling test goes on running and
        // reports its own failures afterwards.
        ASSERT_EQ(found.size(), 1) << name.toStdString() << " is not shown";
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->rowLayout(found.front()).checkbox.center());
    }

    // Reads the live label text, so every call reflects the ticks made so far.
    QString summary() const {
        return screen().findChild<QLabel*>(QStringLiteral("selectionSummary"))->text();
    }

    WindowOnMac w;
};

TEST_F(DevCachesViewTest, ListsThePresentCachesLargestFirstWithWhatTheyHold) {
    openScreen(SidebarScreens::devCaches);
    const QAbstractItemModel* model = list("cacheList")->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("npm cache"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("pip cache"));
    EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Go build cache"));
    EXPECT_EQ(model->index(0, 0).data(ChecklistRoles::detailRole).toString(),
              QStringLiteral("Downloaded packages; re-fetched on install."));
    EXPECT_EQ(model->index(0, 0).data(ChecklistRoles::symbolRole).toInt(),
              static_cast<int>(Symbol::folder));
    // The reveal path is the cache's root folder, not the deepest file the setup wrote into it.
    EXPECT_EQ(model->index(0, 0).data(ChecklistRoles::revealPathRole).toString().toStdString(),
              w.mac.mac.real("~/.npm/_cacache").string());
    // With nothing ticked, the summary shows a zero count and a zero total.
    EXPECT_EQ(summary(), QStringLiteral("0 selected · Zero KB"));
}

TEST_F(DevCachesViewTest, TheModelKeepsQtsContractWhileTheListAndTheTicksChange) {
    // The model is built on the state before the screen opens, so the tester sees the rows arrive,
    // the tick change, one row leave and all rows go, and it fails fatally on any signal order Qt
    // does not allow.
    DevCacheListModel model(w.state());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    openScreen(SidebarScreens::devCaches);
    ASSERT_EQ(model.rowCount(), 3);
    // Row 1 is the pip cache, the middle size of the three.
    EXPECT_TRUE(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Cleaning waits for the asynchronous move; only the ticked cache leaves, so 3 rows become 2.
    QCoro::waitFor(w.state().cleanSelectedCaches());
    EXPECT_EQ(model.rowCount(), 2);
    // Clearing the sidebar selection empties the model entirely.
    w.state().setSelectedBundleID(std::nullopt);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DevCachesViewTest, AnUnmeasuredCacheShowsNoSizeAndAddsNothingToTheTotal) {
    openScreen(SidebarScreens::devCaches);
    // The copy is changed and written back through the Qt property system; setProperty returns
    // true only if a writable property with that name exists.
    std::vector<SelectableCache> caches = *w.state().devCaches();
    // Row 0, the npm cache, loses its measured size.
    caches[0].status.sizeBytes.reset();
    ASSERT_TRUE(w.state().setProperty(
        "devCaches", QVariant::fromValue(std::optional<std::vector<SelectableCache>>(caches))));
    ChecklistView* view = list("cacheList");
    // An unmeasured cache has no size text at all, not an empty or zero one, and its row layout
    // reserves no size area.
    EXPECT_FALSE(view->model()->index(0, 0).data(ChecklistRoles::sizeTextRole).isValid());
    EXPECT_TRUE(view->rowLayout(view->model()->index(0, 0)).size.isEmpty());

    tick(view, QStringLiteral("npm cache"));
    tick(view, QStringLiteral("Go build cache"));
    // With npm and Go ticked, the total shown equals the Go row's own size text, so the unmeasured
    // npm cache added nothing to it.
    EXPECT_EQ(summary(),
              QStringLiteral("2 selected · ") +
                  view->model()->index(2, 0).data(ChecklistRoles::sizeTextRole).toString());
}

TEST_F(DevCachesViewTest, WithNothingTickedTheButtonIsOffAndReturnDoesNothing) {
    openScreen(SidebarScreens::devCaches);
    auto* button = screen().findChild<MoveToTrashButton*>();
    // The button is off and Return is ignored while no cache is ticked, so no question is asked.
    EXPECT_FALSE(button->isEnabled());
    list("cacheList")->setFocus();
    QTest::keyClick(list("cacheList"), Qt::Key_Return);
    EXPECT_EQ(screen().confirmation(), nullptr);
}

TEST_F(DevCachesViewTest, OneCacheIsStillCacheDirectories) {
    openScreen(SidebarScreens::devCaches);
    tick(list("cacheList"), QStringLiteral("pip cache"));
    const QString summaryText = summary();
    ASSERT_TRUE(summaryText.startsWith(QStringLiteral("1 selected · ")));
    list("cacheList")->setFocus();
    QTest::keyClick(list("cacheList"), Qt::Key_Return);
    ASSERT_NE(screen().confirmation(), nullptr);
    // The title keeps the plural wording for a count of one, and its size is the text after "· "
    // in the summary, the +2 skipping those two characters.
    EXPECT_EQ(screen().confirmation()->title(),
              QStringLiteral("Move 1 cache directories (") +
                  summaryText.mid(summaryText.indexOf(QStringLiteral("· ")) + 2) +
                  QStringLiteral(") to the Trash?"));
    EXPECT_EQ(screen().confirmation()->message(),
              QStringLiteral("Caches are rebuilt when needed. You can restore items from the "
                             "Trash."));
}

// End to end through the window: two orphans ticked and moved from their
// screen, one cache from its own; the rest stays.
TEST_F(DevCachesViewTest, TickedOrphansAndCacheEndInTheTrashTheRestInPlace) {
    // Three orphans in three Library folders; only two of them are ticked, so one should be left
    // on the orphans screen.
    w.mac.mac.file("~/Library/Caches/org.gone.reader/cache.db", 3 * megabyte);
    w.mac.mac.file("~/Library/Application Support/org.gone.notes/notes.db", 2 * megabyte);
    w.mac.mac.file("~/Library/Logs/org.gone.keeper/log.txt", 2 * megabyte);

    openScreen(SidebarScreens::orphans);
    tick(list("orphanList"), QStringLiteral("org.gone.reader"));
    tick(list("orphanList"), QStringLiteral("org.gone.notes"));
    auto& orphans = *w.view().findChild<OrphansView*>();
    QTest::mouseClick(orphans.findChild<MoveToTrashButton*>(), Qt::LeftButton);
    ASSERT_NE(orphans.confirmation(), nullptr);
    QTest::mouseClick(orphans.confirmation()->moveButton(), Qt::LeftButton);
    // The move runs asynchronously, so this polls until the orphan list has shrunk to the one
    // unticked entry.
    QTRY_COMPARE(w.state().orphans()->size(), 1u);

    openScreen(SidebarScreens::devCaches);
    tick(list("cacheList"), QStringLiteral("pip cache"));
    QTest::mouseClick(screen().findChild<MoveToTrashButton*>(), Qt::LeftButton);
    ASSERT_NE(screen().confirmation(), nullptr);
    QTest::mouseClick(screen().confirmation()->moveButton(), Qt::LeftButton);
    // Polls until only the npm and Go caches remain.
    QTRY_COMPARE(w.state().devCaches()->size(), 2u);

    // Moved items land in the Trash under the name of the folder that was moved.
    const auto trash = [&](const char* name) { return w.mac.mac.real("~/.Trash") / name; };
    EXPECT_TRUE(fs::exists(trash("org.gone.reader") / "cache.db"));
    EXPECT_TRUE(fs::exists(trash("org.gone.notes") / "notes.db"));
    EXPECT_TRUE(fs::exists(trash("pip") / "http/0a/1b"));
    // The unticked orphan and caches stay where they were.
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/Library/Logs/org.gone.keeper/log.txt")));
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/.npm/_cacache/index-v5/00/aa")));
    EXPECT_TRUE(fs::exists(w.mac.mac.real("~/Library/Caches/go-build/00/obj")));
    // The moved folders are gone from their old places, not just emptied.
    EXPECT_FALSE(fs::exists(w.mac.mac.real("~/Library/Caches/org.gone.reader")));
    EXPECT_FALSE(fs::exists(w.mac.mac.real("~/Library/Caches/pip")));
    // Both moves finished without recording an error.
    EXPECT_EQ(w.state().removalError(), std::nullopt);
}

} // namespace
} // namespace dustwick
