// SPDX-License-Identifier: MIT
// The scan of the selection: what starts selected, what a scan overtaken by
// another leaves behind, and which lists each selection clears.
#include "App/State/SidebarScreens.h"
#include "Inventory/SensitiveApps.h"
#include "StateOnMac.h"
#include "StatePrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using Priority = WorkPools::Priority;

// Tests AppState's scan of the selected application through a test::StateOnMac fixture that fakes
// a Mac's folders, running applications, helper status and work pools. Each test lays out files,
// loads the application list, and selects a bundle ID or screen name through the fixture. It then
// checks the ScanResult the selection holds: which items start marked, how the marking calls
// change marks and emit scanChanged, and what an overtaken scan or an unknown application leaves.
// Tests that hold the standard pool run queued jobs one at a time with runNext, so the order in
// which scans end is fixed. The last test checks which screen lists each selection clears.
const std::string quillmark = "io.quillmark.Quillmark";
const std::string ferngrid = "com.ferngrid.Ferngrid";

// Each test gets a fresh fixture, built before SetUp runs, so the files laid out in SetUp are
// present in every test.
class AppStateScanTest : public testing::Test {
protected:
    // Quillmark gets one leftover per confidence so that the starting marks can be checked in a
    // known order; Ferngrid is a second application to switch the selection to.
    void SetUp() override {
        mac().app("/Applications/Quillmark.app", {.bundleID = quillmark, .name = "Quillmark"});
        mac().file("/Applications/Quillmark.app/Contents/MacOS/Quillmark", 40960);
        // One leftover of each confidence.
        mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", 4096);  // certain
        mac().file("~/Library/Caches/io.quillmark.Quillmark.helper/a.db", 8192); // high
        mac().file("~/Library/Application Support/Quillmark/notes.db", 12288);   // medium
        mac().file("~/Library/Caches/io.quillmark.Quillmark.beta/b.db", 16384);  // low
        mac().app("/Applications/Ferngrid.app", {.bundleID = ferngrid, .name = "Ferngrid"});
        mac().file("~/Library/Caches/com.ferngrid.Ferngrid/cache.db", 4096);
    }

    test::MacTree& mac() { return fixture.mac; }
    AppState& state() { return *fixture.state; }

    // The marks of the scan's items by file name.
    std::vector<std::pair<std::string, bool>> marks() {
        std::vector<std::pair<std::string, bool>> result;
        // Rows keep the order the scan listed them in, which the ElementsAre checks rely on; for
        // the nested leftovers the row is the folder, so its name is reported rather than the file
        // inside.
        for (const SelectableItem& row : state().selection().scan()->items)
            result.emplace_back(row.item.url.filename().string(), row.isSelected);
        return result;
    }

    test::StateOnMac fixture;
};

// The cask, the running set and the enabled helper are all set up before the selection, so one
// scan can be checked for its fields and for the refreshes of the running list and helper status.
TEST_F(AppStateScanTest, EverythingButTheLowItemStartsSelected) {
    mac().caskApp("quillmark", "3.2", "Quillmark.app");
    fixture.running->setRunning({quillmark});
    fixture.loadApps();
    fixture.serviceManager->reportedStatus = HelperStatus::enabled;

    fixture.select(quillmark);

    ASSERT_TRUE(state().selection().scan());
    const ScanResult& scan = *state().selection().scan();
    EXPECT_FALSE(state().isScanning());
    // The order is certain, high, medium, low, and only the low item starts unmarked.
    EXPECT_THAT(marks(), ElementsAre(std::pair("io.quillmark.Quillmark.plist", true),
                                     std::pair("io.quillmark.Quillmark.helper", true),
                                     std::pair("Quillmark", true),
                                     std::pair("io.quillmark.Quillmark.beta", false)));
    // 4 is the three marked leftovers plus the application bundle, which counts because
    // appBundleSelected is true.
    EXPECT_EQ(scan.selectedCount(), 4u);
    EXPECT_TRUE(scan.appBundleSelected);
    // The bundle size in the scan must equal the one in the footprint the application list holds.
    EXPECT_EQ(scan.appBundleSize, state().appList().footprints()[quillmark]->bundleSize());
    EXPECT_TRUE(scan.isAppRunning);
    EXPECT_EQ(scan.caskToken, "quillmark");
    EXPECT_FALSE(scan.holdsChatHistory);
    EXPECT_TRUE(scan.unreadableURLs.empty());
    // Step 14's refreshes.
    EXPECT_EQ(state().appList().runningBundleIDs(), std::unordered_set<std::string>{quillmark});
    EXPECT_EQ(state().helper()->status(), HelperStatus::enabled);

    // With the running set emptied, a rescan must read it anew and update both the scan's flag and
    // the list's running IDs.
    fixture.running->setRunning({});
    QCoro::waitFor(state().scanSelectedApp()); // the refresh button
    EXPECT_FALSE(state().selection().scan()->isAppRunning);
    EXPECT_TRUE(state().appList().runningBundleIDs().empty());
}

TEST_F(AppStateScanTest, CheckMarksFollowTheSelectionRulesAndEachChangeIsSignalled) {
    fixture.loadApps();
    fixture.select(quillmark);
    ASSERT_TRUE(state().selection().scan());
    QSignalSpy changes(&state(), &AppState::scanChanged);
    const fs::path beta = mac().real("~/Library/Caches/io.quillmark.Quillmark.beta");
    const fs::path plist = mac().real("~/Library/Preferences/io.quillmark.Quillmark.plist");

    // The low item is marked before the confident set is cleared; clearing the confident set also
    // clears the bundle's mark, as checked below.
    state().selection().setItemSelected(beta, true);
    state().selection().setConfidentSetSelected(false);
    // The low item keeps the mark the user gave it.
    EXPECT_THAT(marks(), ElementsAre(std::pair("io.quillmark.Quillmark.plist", false),
                                     std::pair("io.quillmark.Quillmark.helper", false),
                                     std::pair("Quillmark", false),
                                     std::pair("io.quillmark.Quillmark.beta", true)));
    EXPECT_FALSE(state().selection().scan()->appBundleSelected);

    state().selection().setItemSelected(plist, true);
    state().selection().setBundleSelected(true);
    // 3 is the plist, the low item and the bundle; the high and medium items stayed cleared.
    EXPECT_EQ(state().selection().scan()->selectedCount(), 3u);
    state().selection().setEverythingSelected(false);
    EXPECT_EQ(state().selection().scan()->selectedCount(), 0u);
    // Five marking calls were made above, and each emitted scanChanged once.
    EXPECT_EQ(changes.count(), 5);

    // Selecting nothing removes the scan, so the marking call that follows has nothing to change
    // and emits nothing.
    fixture.select(std::nullopt);
    changes.clear();
    state().selection().setEverythingSelected(true); // no scan: nothing to mark
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(AppStateScanTest, ChatHistoryStartsUnselectedEvenWhenCertain) {
    // Any of the chat applications will do.
    const auto& chatIDs = SensitiveApps::chatBundleIDs();
    // min_element picks the same chat ID on every run, whatever order the set iterates in.
    const std::string chat = *std::min_element(chatIDs.begin(), chatIDs.end());
    mac().app("/Applications/Chat.app", {.bundleID = chat, .name = "Chat"});
    // The container folder holds the history; the plist is a certain leftover of the same
    // application.
    mac().file("~/Library/Containers/" + chat + "/Data/history.db", 8192);
    mac().file("~/Library/Preferences/" + chat + ".plist", 4096);
    fixture.loadApps();

    fixture.select(chat);

    ASSERT_TRUE(state().selection().scan());
    EXPECT_TRUE(state().selection().scan()->holdsChatHistory);
    // The container folder, named by the bundle ID, starts unmarked because the scan holds chat
    // history, while the certain plist keeps its mark.
    EXPECT_THAT(marks(), ElementsAre(std::pair(chat, false), std::pair(chat + ".plist", true)));
}

TEST_F(AppStateScanTest, ScanOvertakenByAnotherSelectionStillPublishesItsFootprint) {
    fixture.loadApps();
    // Kept so the footprint rescanned later can be told apart from the one swept at load.
    const auto sweptQuillmark = state().appList().footprints()[quillmark];
    // The new file added after the load makes the rescanned footprint hold five items.
    mac().file("~/Library/Caches/io.quillmark.Quillmark/new.db", 4096);
    // Holding the standard pool queues both scans instead of running them, so each can be finished
    // in turn.
    fixture.pools->hold(Priority::standard);

    fixture.select(quillmark);
    fixture.select(ferngrid);
    ASSERT_EQ(fixture.pools->waiting(Priority::standard), 2u);
    EXPECT_TRUE(state().isScanning());

    // Quillmark's scan ends after Ferngrid was selected: it still replaces Quillmark's footprint
    // in the application list but publishes no scan, and isScanning stays true for Ferngrid's
    // scan.
    fixture.pools->runNext(Priority::standard); // Quillmark's scan ends
    EXPECT_NE(state().appList().footprints()[quillmark], sweptQuillmark);
    EXPECT_EQ(state().appList().footprints()[quillmark]->items().size(), 5u);
    EXPECT_FALSE(state().selection().scan());
    EXPECT_TRUE(state().isScanning());

    fixture.pools->runNext(Priority::standard);
    ASSERT_TRUE(state().selection().scan());
    EXPECT_EQ(state().selection().scan()->app.bundleID, ferngrid);
    EXPECT_FALSE(state().isScanning());
}

TEST_F(AppStateScanTest, ScanOfAnApplicationNoLongerListedLeavesNoScan) {
    fixture.loadApps();
    fixture.select(quillmark);
    ASSERT_TRUE(state().selection().scan());

    // An ID the list does not hold ends with no scan at all, and the previous application's scan
    // is cleared too.
    fixture.select("org.gone.app");
    EXPECT_FALSE(state().selection().scan());
    EXPECT_FALSE(state().isScanning());
}

TEST_F(AppStateScanTest, RemovalNoteSurvivesOnlyTheSelectionOfNothing) {
    fixture.loadApps();
    const QString note = QStringLiteral("Moved Quillmark and 4 items to the Trash.");
    fixture.select(quillmark);
    // The note is written through the Qt property system; setProperty returns false if no writable
    // lastRemovalNote property exists, which the assertion catches.
    ASSERT_TRUE(state().setProperty("lastRemovalNote", QVariant::fromValue(std::optional(note))));

    // Selecting nothing keeps the note, while selecting an application clears it.
    fixture.select(std::nullopt);
    EXPECT_EQ(state().removal().lastNote(), note);
    fixture.select(ferngrid);
    EXPECT_EQ(state().removal().lastNote(), std::nullopt);
}

// Which of the three lists a selection clears; the screen's own load is held
// so that it changes nothing.
TEST_F(AppStateScanTest, EachSelectionClearsTheOtherScreensLists) {
    // Each case is a selection and, for each of the three lists, whether it still holds a value
    // afterwards.
    struct Case {
        std::optional<std::string> selection;
        bool keepsOrphans;
        bool keepsCaches;
        bool keepsStartupItems;
    };
    // The caches screen keeps caches and startup items, the orphans screen keeps only orphans, the
    // startup screen keeps only startup items, and an application or nothing clears all three.
    const Case cases[] = {
        {std::string(SidebarScreens::devCaches), false, true, true},
        {std::string(SidebarScreens::orphans), true, false, false},
        {std::string(SidebarScreens::startup), false, false, true},
        {quillmark, false, false, false},
        {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so no list and no held work carries over from the case before.
        test::StateOnMac screens;
        screens.mac.app("/Applications/Quillmark.app", {.bundleID = quillmark});
        screens.loadApps();
        // With the pool and the status reads held, the selected screen's own load cannot refill a
        // list before it is checked.
        screens.pools->hold(Priority::standard);
        screens.serviceManager->holdsStatusReads = true;
        AppState& held = *screens.state;
        // Something else selected first, so that selecting none is a change.
        held.setSelectedBundleID("elsewhere");
        // Each list is set to an empty but present optional, so has_value alone tells a cleared
        // list from a kept one.
        held.setProperty("orphans",
                         QVariant::fromValue(std::optional(std::vector<SelectableItem>{})));
        held.setProperty("devCaches",
                         QVariant::fromValue(std::optional(std::vector<SelectableCache>{})));
        held.setProperty("staleBackgroundItems",
                         QVariant::fromValue(std::optional(std::vector<StaleBackgroundItem>{})));
        held.setProperty("scan", QVariant::fromValue(std::optional(ScanResult{})));

        held.setSelectedBundleID(c.selection);

        const std::string what = c.selection.value_or("nothing");
        // Every case clears the scan, including the screens.
        EXPECT_FALSE(held.scan()) << what;
        EXPECT_EQ(held.orphans().has_value(), c.keepsOrphans) << what;
        EXPECT_EQ(held.devCaches().has_value(), c.keepsCaches) << what;
        EXPECT_EQ(held.staleBackgroundItems().has_value(), c.keepsStartupItems) << what;
        // The held loads end, and are dropped.
        screens.serviceManager->holdsStatusReads = false;
        screens.pools->release(Priority::standard);
        screens.serviceManager->releaseStatusReads();
        QCoreApplication::processEvents(); // a released read resumes through the event loop
    }
}

} // namespace
} // namespace dustwick
