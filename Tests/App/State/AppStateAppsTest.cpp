// SPDX-License-Identifier: MIT
// The application list: loadApps with its size sweep and their races, the
// sidebar's order, a dropped application, the permission pane and the
// activation notice.
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "StateOnMac.h"
#include "StatePrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using testing::ElementsAre;
using Priority = WorkPools::Priority;

const std::string ferngrid = "com.ferngrid.Ferngrid";
const std::string quillmark = "io.quillmark.Quillmark";

class AppStateAppsTest : public testing::Test {
protected:
    void SetUp() override {
        mac().app("/Applications/Quillmark.app", {.bundleID = quillmark, .name = "Quillmark"});
        mac().file("/Applications/Quillmark.app/Contents/MacOS/Quillmark", 40960);
        mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", 4096);
        mac().file("~/Library/Caches/io.quillmark.Quillmark/cache.db", 16384);
        mac().app("/Applications/Ferngrid.app", {.bundleID = ferngrid, .name = "Ferngrid"});
        mac().file("/Applications/Ferngrid.app/Contents/MacOS/Ferngrid", 8192);
        mac().file("~/Library/Application Support/Ferngrid/library.db", 20480);
        // Apple's own never enter the list.
        mac().app("/Applications/Notebook.app", {.bundleID = "com.apple.notebook"});
    }

    test::MacTree& mac() { return fixture.mac; }
    AppState& state() { return *fixture.state; }

    const InstalledApp& listed(const std::string& bundleID) {
        const auto& apps = state().apps();
        return *std::find_if(apps.begin(), apps.end(),
                             [&](const InstalledApp& each) { return each.bundleID == bundleID; });
    }

    // The footprint of the listed application `bundleID` as a scan of its
    // own computes it now, with the extended matching.
    AppFootprint scannedNow(const std::string& bundleID) {
        return *AppFootprint::scan(listed(bundleID),
                                   Installation::gather(fixture.locations(), state().apps()),
                                   LeftoverScanner::forCurrentUser(fixture.locations()));
    }

    void expectFootprint(const std::string& bundleID, const AppFootprint& expected) {
        const auto stored = state().footprints()[bundleID];
        ASSERT_TRUE(stored) << bundleID << " has no footprint";
        EXPECT_EQ(stored->bundleSize(), expected.bundleSize()) << bundleID;
        EXPECT_EQ(stored->items(), expected.items()) << bundleID;
        EXPECT_EQ(stored->unreadableURLs(), expected.unreadableURLs()) << bundleID;
        EXPECT_EQ(stored->isBundleOnly(), expected.isBundleOnly()) << bundleID;
    }

    // A bundle-only footprint of the bundle as it is now.
    AppFootprint bundleOnlyNow(const std::string& bundleID) {
        return AppFootprint(*AppFootprint::measureBundle(listed(bundleID)), {}, {}, true);
    }

    test::StateOnMac fixture;
};

TEST_F(AppStateAppsTest, LoadListsTheApplicationsAndTheSweepPublishesEveryFullFootprint) {
    fixture.running->setRunning({quillmark, "org.elsewhere.tool"});
    fixture.loadApps();

    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(ferngrid, quillmark));
    EXPECT_EQ(state().runningBundleIDs(),
              (std::unordered_set<std::string>{quillmark, "org.elsewhere.tool"}));
    expectFootprint(ferngrid, scannedNow(ferngrid));
    expectFootprint(quillmark, scannedNow(quillmark));
    EXPECT_FALSE(state().footprints()[quillmark]->items().empty());
}

TEST_F(AppStateAppsTest, BundleSizesComeFirstThenTheFullFootprintsOneAtATime) {
    fixture.pools->hold(Priority::background);
    QCoro::waitFor(state().loadApps());

    expectFootprint(ferngrid, bundleOnlyNow(ferngrid));
    expectFootprint(quillmark, bundleOnlyNow(quillmark));
    EXPECT_EQ(fixture.pools->waiting(Priority::background), 1u);

    fixture.pools->runNext(Priority::background);
    expectFootprint(ferngrid, scannedNow(ferngrid));
    expectFootprint(quillmark, bundleOnlyNow(quillmark));
    EXPECT_EQ(fixture.pools->waiting(Priority::background), 1u);

    fixture.pools->runNext(Priority::background);
    expectFootprint(quillmark, scannedNow(quillmark));
    EXPECT_EQ(fixture.pools->waiting(Priority::background), 0u);
}

TEST_F(AppStateAppsTest, SecondLoadInQuickSuccessionLeavesNothingOfTheFirstSweep) {
    // Scanning Ferngrid's leftovers asks launchctl about this agent: the
    // stand-in's log tells whether a computation ran or was stopped.
    mac().launchAgent("~/Library/LaunchAgents/com.ferngrid.Ferngrid.agent.plist",
                      {.label = "com.ferngrid.Ferngrid.agent"});
    fixture.pools->hold(Priority::background);
    QCoro::waitFor(state().loadApps());
    ASSERT_EQ(fixture.pools->waiting(Priority::background), 1u);
    // What the first sweep measured is out of date by the second load.
    mac().file("/Applications/Ferngrid.app/Contents/Resources/Assets.car", 65536);
    mac().file("~/Library/Caches/com.ferngrid.Ferngrid/cache.db", 8192);

    QCoro::waitFor(state().loadApps());
    expectFootprint(ferngrid, bundleOnlyNow(ferngrid));
    ASSERT_EQ(fixture.pools->waiting(Priority::background), 2u);

    // The first sweep's computation was stopped: it ends before it reads
    // anything, stores nothing, and the first sweep starts no other.
    fixture.pools->runNext(Priority::background);
    EXPECT_EQ(fixture.launchctl.calls(), "");
    expectFootprint(ferngrid, bundleOnlyNow(ferngrid));
    EXPECT_EQ(fixture.pools->waiting(Priority::background), 1u);
    EXPECT_EQ(fixture.pools->started(Priority::background), 2);

    fixture.pools->release(Priority::background);
    EXPECT_NE(fixture.launchctl.calls(), "");
    expectFootprint(ferngrid, scannedNow(ferngrid));
    expectFootprint(quillmark, scannedNow(quillmark));
    EXPECT_EQ(fixture.pools->started(Priority::background), 3);
}

TEST_F(AppStateAppsTest, ApplicationSelectedWhileTheSweepRunsIsNotScannedAgainBySweep) {
    fixture.pools->hold(Priority::background);
    QCoro::waitFor(state().loadApps());
    ASSERT_EQ(fixture.pools->waiting(Priority::background), 1u); // Ferngrid's, first by name

    fixture.select(quillmark); // its scan runs on the standard pool, at once here
    ASSERT_TRUE(state().scan());
    expectFootprint(quillmark, scannedNow(quillmark));

    fixture.pools->runNext(Priority::background);
    expectFootprint(ferngrid, scannedNow(ferngrid));
    EXPECT_EQ(fixture.pools->waiting(Priority::background), 0u);
    EXPECT_EQ(fixture.pools->started(Priority::background), 1);
}

// A login item inside Quillmark with an identifier of its own: only the
// extended rules tie its container to Quillmark.
TEST_F(AppStateAppsTest, TheSweepAndTheSelectionsScanCountWhatTheExtendedRulesAdd) {
    mac().app("/Applications/Quillmark.app/Contents/Library/LoginItems/Quillmark Launcher.app",
              {.bundleID = "io.quillmark.QuillmarkLauncher"});
    const auto container =
        mac()
            .file("~/Library/Containers/io.quillmark.QuillmarkLauncher/Data/state.db", 8192)
            .parent_path()
            .parent_path();
    fixture.loadApps();

    const auto swept = state().footprints()[quillmark];
    ASSERT_TRUE(swept);
    const auto added =
        std::find_if(swept->items().begin(), swept->items().end(),
                     [&](const LeftoverItem& item) { return item.url == container; });
    ASSERT_NE(added, swept->items().end());
    EXPECT_EQ(added->rule, ExtendedRule::nestedBundle);
    expectFootprint(quillmark, scannedNow(quillmark));

    fixture.select(quillmark);
    ASSERT_TRUE(state().scan());
    EXPECT_TRUE(state().scan()->isSelected(container));
    EXPECT_EQ(state().scan()->footprint().totalSize(), swept->totalSize());
}

// The installation is gathered once per list, beside the inventory's other
// work; a selection made before it arrives waits for it, and one that has
// been replaced meanwhile never scans.
TEST_F(AppStateAppsTest, ASelectionMadeWhileTheInstallationIsGatheredWaitsForItsOneGathering) {
    fixture.pools->hold(Priority::standard);
    auto loading = state().loadApps();
    fixture.pools->runNext(Priority::standard); // the inventory
    ASSERT_THAT(fixture.shownBundleIDs(), ElementsAre(ferngrid, quillmark));
    // The installation and the running applications.
    ASSERT_EQ(fixture.pools->waiting(Priority::standard), 2u);

    fixture.select(ferngrid);
    fixture.select(quillmark);
    EXPECT_EQ(fixture.pools->waiting(Priority::standard), 2u);
    EXPECT_TRUE(state().isScanning());
    EXPECT_FALSE(state().scan());

    fixture.pools->release(Priority::standard);
    QCoro::waitFor(std::move(loading));

    ASSERT_TRUE(state().scan());
    EXPECT_EQ(state().scan()->app.bundleID, quillmark);
    EXPECT_FALSE(state().isScanning());
    // The inventory, the installation, the running applications and
    // Quillmark's scan: Ferngrid's never started, and neither the scan nor
    // the sweep gathered again.
    EXPECT_EQ(fixture.pools->started(Priority::standard), 4);
    expectFootprint(ferngrid, scannedNow(ferngrid));
    expectFootprint(quillmark, scannedNow(quillmark));
}

TEST_F(AppStateAppsTest, SizeHeaderSortsByTheFootprintsAsTheyArrive) {
    fixture.pools->hold(Priority::utility);
    QCoro::waitFor(state().loadApps());
    state().selectSidebarSort(true);
    // Nothing measured yet: the name order.
    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(ferngrid, quillmark));

    QSignalSpy shown(&state(), &AppState::filteredAppsChanged);
    fixture.pools->release(Priority::utility);
    EXPECT_GE(shown.count(), 1);
    // Largest first: Quillmark's bundle is the larger one, and stays the
    // larger in full.
    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(quillmark, ferngrid));
    state().selectSidebarSort(true);
    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(ferngrid, quillmark));
    state().selectSidebarSort(false);
    EXPECT_FALSE(state().sidebarSortBySize());
    EXPECT_TRUE(state().sidebarSortAscending());
    state().setQuery(QStringLiteral("QUILL"));
    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(quillmark));
}

TEST_F(AppStateAppsTest, DroppedBundleIsSelectedAndAddedOnlyWhenItIsANewApplication) {
    fixture.loadApps();
    const auto plinth =
        mac().app("~/Downloads/Plinth.app", {.bundleID = "app.plinth.Plinth", .name = "Plinth"});
    const auto apple = mac().app("~/Downloads/Slate.app", {.bundleID = "com.apple.slate"});
    const auto unnamed = mac().app("~/Downloads/Unnamed.app", {.name = "Unnamed"});
    const auto notABundle = mac().file("~/Downloads/notes.txt", std::string_view("notes"));

    QSignalSpy listChanges(&state(), &AppState::appsChanged);
    EXPECT_FALSE(state().selectApp(apple));
    EXPECT_FALSE(state().selectApp(unnamed));
    EXPECT_FALSE(state().selectApp(notABundle));
    EXPECT_FALSE(state().selectApp(mac().real("~/Downloads/Missing.app")));
    EXPECT_EQ(listChanges.count(), 0);
    EXPECT_EQ(state().selectedBundleID(), std::nullopt);

    EXPECT_TRUE(state().selectApp(mac().real("/Applications/Quillmark.app")));
    EXPECT_EQ(listChanges.count(), 0);
    EXPECT_EQ(state().selectedBundleID(), quillmark);

    EXPECT_TRUE(state().selectApp(plinth));
    EXPECT_THAT(fixture.shownBundleIDs(), ElementsAre(ferngrid, "app.plinth.Plinth", quillmark));
    EXPECT_EQ(state().selectedBundleID(), "app.plinth.Plinth");
    // The scan its selection started measured it.
    ASSERT_TRUE(state().scan());
    EXPECT_EQ(state().scan()->app.bundleID, "app.plinth.Plinth");
    EXPECT_TRUE(state().footprints()["app.plinth.Plinth"]);
}

TEST_F(AppStateAppsTest, PermissionPaneIsAskedOfTheOpenerByItsAddress) {
    state().openAppManagementSettings();
    EXPECT_THAT(fixture.opened,
                ElementsAre(QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference."
                                                "security?Privacy_AppBundles"))));
}

TEST_F(AppStateAppsTest, ActivationRefreshesTheHelperStatusAndNothingElse) {
    fixture.serviceManager->reportedStatus = HelperStatus::requiresApproval;
    Q_EMIT fixture.activation->applicationBecameActive();
    EXPECT_EQ(state().helper()->status(), HelperStatus::requiresApproval);
    EXPECT_TRUE(state().apps().empty());
    EXPECT_EQ(fixture.pools->started(Priority::standard), 0);
}

// The sweep's footprints are announced in batches: sorted by size, the
// sidebar's list changes a few times per batch interval, not once per
// application.
TEST(AppStateSweepTest, ASweepOfManyApplicationsResortsTheSidebarInBatches) {
    test::StateOnMac fixture;
    constexpr int count = 300;
    for (int index = 0; index < count; ++index) {
        const std::string name = "Sweep" + std::to_string(index);
        fixture.mac.app("/Applications/" + name + ".app",
                        {.bundleID = "org.sweep." + name, .name = name});
    }
    AppListState& list = fixture.state->appList();
    list.selectSort(true);
    QSignalSpy resorts(&list, &AppListState::filteredAppsChanged);
    QElapsedTimer elapsed;
    elapsed.start();

    fixture.loadApps(); // the sweep included: the pools run the work at once

    const qint64 intervals = elapsed.elapsed() / AppListState::footprintBatchMilliseconds;
    // The new list, the reset footprints and the bundle pass, then at most
    // one batch per interval begun and the last one.
    EXPECT_LE(resorts.count(), 4 + intervals + 1);
    EXPECT_EQ(fixture.state->filteredApps().size(), static_cast<std::size_t>(count));
    for (const InstalledApp& app : fixture.state->filteredApps()) {
        const auto footprint = list.footprints()[app.bundleID];
        ASSERT_TRUE(footprint) << app.bundleID;
        EXPECT_FALSE(footprint->isBundleOnly()) << app.bundleID;
    }
}

} // namespace
} // namespace dustwick
