// SPDX-License-Identifier: MIT
#include "App/Views/AppListModel.h"

#include "App/State/AppState.h"
#include "FakeWorkspace.h"
#include "StateOnMac.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace dustwick {
namespace {

using Priority = WorkPools::Priority;

// Three applications, each with an executable of 3, 1 and 2 blocks of 40960 bytes (122880, 40960
// and 81920 bytes). The bundles therefore differ in size, so an order other than by name can place
// their rows differently.
class AppListModelTest : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, id, blocks] :
             std::vector<std::tuple<std::string, std::string, int>>{
                 {"Acme", "com.acme", 3}, {"Birch", "org.birch", 1}, {"Cobalt", "io.cobalt", 2}}) {
            mac.mac.app("/Applications/" + name + ".app", {.bundleID = id, .name = name});
            mac.mac.file("/Applications/" + name + ".app/Contents/MacOS/" + name, blocks * 40960);
        }
    }

    test::StateOnMac mac;
    test::FakeWorkspace workspace;
};

TEST_F(AppListModelTest, KeepsQtsModelContractWhileTheStateChanges) {
    // The model is built before any application is loaded, so the tester sees the first fill as
    // well as every later change.
    AppListModel model(*mac.state, workspace);
    // The tester checks each insert, remove, move and reset signal the model sends, from here to
    // the end of the test. Fatal makes the first breach of the model contract abort the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    mac.loadApps();
    // Filters by a query and then switches the sidebar order while the list is filtered. It then
    // clears the query and switches the order again, so the model has to follow a filter and a
    // reorder one after the other.
    mac.state->setQuery(QStringLiteral("b"));
    mac.state->selectSidebarSort(true);
    mac.state->setQuery(QString());
    mac.state->selectSidebarSort(true);
    mac.running->setRunning({"org.birch"});
    // The running refresh is a coroutine; waitFor runs it to the end, so the running mark is
    // applied before the next load.
    QCoro::waitFor(mac.state->refreshRunningApps());
    mac.loadApps();
    EXPECT_EQ(model.rowCount(), 3);
    // After the filter is cleared, the reorders run and the running mark is set, the list again
    // holds all three apps, with Acme expected in the last row.
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("Acme"));
}

TEST_F(AppListModelTest, ARowMovedBySortingKeepsItsIdentity) {
    // The apps are loaded before the model is built, so the model starts with its rows and rowOf
    // can find org.birch.
    mac.loadApps();
    AppListModel model(*mac.state, workspace);
    // A persistent index follows its row through a layout change or a move, but a reset
    // invalidates it. It therefore shows whether the reorder was reported row by row.
    const QPersistentModelIndex birch(model.index(model.rowOf("org.birch")));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    mac.state->selectSidebarSort(true);
    EXPECT_EQ(resets.size(), 0);
    ASSERT_TRUE(birch.isValid());
    EXPECT_EQ(birch.data(AppListModel::bundleIDRole).toString(), QStringLiteral("org.birch"));
    // Birch, row 1 when the list is sorted by name (Acme, Birch, Cobalt), is expected at row 2
    // after the sort.
    EXPECT_EQ(birch.row(), 2);
}

TEST_F(AppListModelTest, ShowsTheBundlesIconAndNoSizeUntilOneIsKnown) {
    // Holding both work pools keeps all queued sizing from running, so the row is read while no
    // size is known at all.
    mac.pools->hold(Priority::utility);
    mac.pools->hold(Priority::background);
    mac.loadApps();
    AppListModel model(*mac.state, workspace);
    const QModelIndex acme = model.index(model.rowOf("com.acme"));
    EXPECT_FALSE(acme.data(AppListModel::sizeTextRole).isValid());
    EXPECT_FALSE(acme.data(AppListModel::sizeHelpRole).isValid());
    EXPECT_FALSE(acme.data(Qt::DecorationRole).value<QIcon>().isNull());
    // The icon is asked of the workspace for the bundle's real path on the fixture Mac, and the
    // last request is the one for this row.
    EXPECT_EQ(workspace.iconsAsked.back(), mac.mac.real("/Applications/Acme.app"));
    // The accessible text joins the name and the bundle ID with ", ".
    EXPECT_EQ(acme.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Acme, com.acme"));
    // The bundle's size, marked as still counting.
    mac.pools->release(Priority::utility);
    EXPECT_TRUE(acme.data(AppListModel::sizeTextRole).toString().endsWith(QStringLiteral("…")));
    EXPECT_EQ(acme.data(AppListModel::sizeHelpRole).toString(),
              QStringLiteral("App bundle only; scanning associated files…"));
}

// A size or a running mark redraws the one row of its application; the
// list sorted by name neither moves nor resets.
TEST_F(AppListModelTest, ASizeOrARunningMarkRedrawsItsRowOnly) {
    // The pools are held so that the only size the model ever sees is the footprint published by
    // hand below.
    mac.pools->hold(Priority::utility);
    mac.pools->hold(Priority::background);
    mac.loadApps();
    AppListModel model(*mac.state, workspace);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::layoutChanged);
    const int birch = model.rowOf("org.birch");
    // Checks for exactly one dataChanged whose top-left and bottom-right are both birch's row,
    // carrying exactly the given roles. It then clears the spy so the next step starts from zero.
    const auto onlyBirch = [&](const QList<int>& roles) {
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), birch);
        EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), birch);
        EXPECT_EQ(changes[0][2].value<QList<int>>(), roles);
        changes.clear();
    };

    AppListState& apps = mac.state->appList();
    // Publishes a 4096-byte footprint for the scan begun for org.birch. Only the size text, the
    // size help and the accessible text of that one row should change.
    apps.publish(AppFootprint(4096, {}, {}, false), apps.beginScan("org.birch"));
    onlyBirch({AppListModel::sizeTextRole, AppListModel::sizeHelpRole, Qt::AccessibleTextRole});
    EXPECT_TRUE(model.index(birch).data(AppListModel::sizeTextRole).isValid());

    mac.running->setRunning({"org.birch"});
    QCoro::waitFor(mac.state->refreshRunningApps());
    // A running mark touches only the running role and the accessible text, which speaks it.
    onlyBirch({AppListModel::isRunningRole, Qt::AccessibleTextRole});
    EXPECT_TRUE(model.index(birch).data(AppListModel::isRunningRole).toBool());
    // The same applications running again change nothing.
    QCoro::waitFor(mac.state->refreshRunningApps());
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(moves.size(), 0);
}

// Another query is another list: one reset, and each row still answers for
// its own application.
TEST_F(AppListModelTest, AnotherQueryResetsTheModelOnce) {
    // The apps are loaded before the model is built, so the query below replaces a full list
    // rather than filling an empty one.
    mac.loadApps();
    AppListModel model(*mac.state, workspace);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The query is set on the app list state itself. It matches only io.cobalt, and rowOf answers
    // -1 for a bundle that is filtered out.
    mac.state->appList().setQuery(QStringLiteral("cob"));
    EXPECT_EQ(resets.size(), 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowOf("io.cobalt"), 0);
    EXPECT_EQ(model.rowOf("com.acme"), -1);
}

} // namespace
} // namespace dustwick
