// SPDX-License-Identifier: MIT
// The three screens: their loads, a load the user walked away from, the two
// clean operations and the startup screen with and without the daemon.
#include "App/State/SidebarScreens.h"
#include "DumpDaemon.h"
#include "Remove/RemovalJournal.h"
#include "StateOnMac.h"
#include "StatePrinters.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QSignalSpy>
#include <QVariant>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::StartsWith;
using Priority = WorkPools::Priority;

// Tests AppState's three sidebar screens, orphans, developer caches and startup items, each
// selected through the fixture by its screen name. Helpers turn a screen's rows into names with a
// " (selected)" suffix, so marks can be matched as plain strings. The orphan tests cover the size
// threshold, marking by URL, a load dropped when the user leaves the screen, a move to the Trash
// that fails on permissions, and locations the search cannot read. The caches test covers the
// order, cleaning only the marked row and the journal record. The startup tests drive the helper's
// reported status and, when run as root, a DumpDaemon serving text that dump() builds.
const std::string orphansScreen(SidebarScreens::orphans);
const std::string cachesScreen(SidebarScreens::devCaches);
const std::string startupScreen(SidebarScreens::startup);

// Allocated sizes on either side of the orphans' threshold, in whole blocks.
constexpr std::int64_t justAboveAMegabyte = 245 * 4096; // 1,003,520
// The threshold lies between 999,424 and 1,003,520 bytes, so it is a decimal megabyte of 1,000,000
// rather than 1,048,576.
constexpr std::int64_t justBelowAMegabyte = 244 * 4096; //   999,424

// rows() is dereferenced without a check, so this may only be called once the orphans screen holds
// a list.
std::vector<std::string> orphanNames(const AppState& state) {
    std::vector<std::string> names;
    for (const SelectableItem& row : *state.orphansScreen().rows())
        names.push_back(row.item.url.filename().string() + (row.isSelected ? " (selected)" : ""));
    return names;
}

// Same as orphanNames, but by each cache's id(), such as "npm"; it also needs a loaded list.
std::vector<std::string> cacheIDs(const AppState& state) {
    std::vector<std::string> ids;
    for (const SelectableCache& row : *state.cachesScreen().rows())
        ids.push_back(row.id() + (row.isSelected ? " (selected)" : ""));
    return ids;
}

// Ferngrid's large cache belongs to an installed application and org.gone.small is under the
// threshold, so only the two remaining orphans are listed, larger first and unmarked.
TEST(AppStateScreensTest, OrphanScreenListsUnselectedOrphansOfAMegabyteAndMore) {
    test::StateOnMac fixture;
    fixture.mac.app("/Applications/Ferngrid.app", {.bundleID = "com.ferngrid.Ferngrid"});
    fixture.mac.file("~/Library/Caches/com.ferngrid.Ferngrid/cache.db", 2 * justAboveAMegabyte);
    fixture.mac.file("~/Library/Caches/org.gone.big/cache.db", justAboveAMegabyte);
    fixture.mac.file("~/Library/Caches/org.gone.small/cache.db", justBelowAMegabyte);
    fixture.mac.file("~/Library/Application Support/org.gone.bigger/data.db",
                     2 * justAboveAMegabyte);

    fixture.select(orphansScreen);

    EXPECT_THAT(orphanNames(*fixture.state), ElementsAre("org.gone.bigger", "org.gone.big"));
    EXPECT_FALSE(fixture.state->isScanning());
}

TEST(AppStateScreensTest, OrphansChosenByURLAreMarkedTogetherWithOneChange) {
    test::StateOnMac fixture;
    for (const char* name : {"org.gone.a", "org.gone.b", "org.gone.c"})
        fixture.mac.file("~/Library/Caches/" + std::string(name) + "/cache.db", justAboveAMegabyte);
    // Without a list nothing happens.
    fixture.state->orphansScreen().setMarked({fixture.mac.real("~/Library/Caches/org.gone.a")},
                                             true);
    EXPECT_FALSE(fixture.state->orphansScreen().rows());
    fixture.select(orphansScreen);
    const auto url = [&](const char* name) {
        return fixture.mac.real("~/Library/Caches/" + std::string(name));
    };
    QSignalSpy changes(fixture.state.get(), &AppState::orphansChanged);

    // One call with three URLs emits a single orphansChanged; the URL that matches no row is
    // ignored.
    fixture.state->orphansScreen().setMarked(
        {url("org.gone.a"), url("org.gone.c"), url("org.gone.x")}, true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_THAT(orphanNames(*fixture.state),
                testing::UnorderedElementsAre("org.gone.a (selected)", "org.gone.b",
                                              "org.gone.c (selected)"));
    // Unmarking one URL leaves the other marks as they were.
    fixture.state->orphansScreen().setMarked({url("org.gone.c")}, false);
    EXPECT_THAT(orphanNames(*fixture.state),
                testing::UnorderedElementsAre("org.gone.a (selected)", "org.gone.b", "org.gone.c"));
}

TEST(AppStateScreensTest, OrphanScanOfAScreenLeftBeforeItEndsIsDropped) {
    test::StateOnMac fixture;
    fixture.mac.app("/Applications/Ferngrid.app", {.bundleID = "com.ferngrid.Ferngrid"});
    fixture.mac.file("~/Library/Caches/org.gone.big/cache.db", justAboveAMegabyte);
    fixture.loadApps();
    // Holding the pool queues the orphans' scan and then the application's scan, so they end in
    // that order.
    fixture.pools->hold(Priority::standard);

    fixture.select(orphansScreen);
    fixture.select("com.ferngrid.Ferngrid");
    // The orphans' result arrives after the user left the screen, so no rows are published.
    fixture.pools->runNext(Priority::standard); // the orphans' scan ends

    EXPECT_FALSE(fixture.state->orphansScreen().rows());
    EXPECT_TRUE(fixture.state->isScanning()); // the application's scan runs on
    fixture.pools->runNext(Priority::standard);
    EXPECT_FALSE(fixture.state->isScanning());
    EXPECT_FALSE(fixture.state->orphansScreen().rows());
    EXPECT_TRUE(fixture.state->selection().scan());
}

// A permission failure needs a user whom permissions bind: the state works in
// a child that runs as the unprivileged user, with a home folder of its own
// in which one Library folder is root's.
TEST(AppStateScreensTest, OrphanThatCannotMoveGivesOneLineAndStaysListedUnselected) {
    test::StateOnMac fixture;
    fixture.mac.file("~/Library/Application Support/org.gone.movable/data.db",
                     2 * justAboveAMegabyte);
    fixture.mac.file("~/Library/Caches/org.gone.stuck/cache.db", justAboveAMegabyte);
    fixture.mac.folder("~/.Trash");
    // The fixture folder and home are prepared so that the unprivileged child can reach them.
    test::makeReachable(fixture.mac.fixtureFolder());
    test::giveToUnprivilegedUser(fixture.mac.home());
    // The Caches folder is not the user's to change: root's as root, closed
    // to its owner otherwise.
    const fs::path caches = fixture.mac.real("~/Library/Caches");
    if (test::runsAsRoot()) {
        ASSERT_EQ(::chown(caches.c_str(), 0, 0), 0);
    }
    test::closeToUnprivilegedUser(caches, fs::perms(0755));

    // All state work runs inside the child; the returned string carries the error, a "--"
    // separator and the remaining orphan names back for checking here.
    const std::string outcome = test::runAsUnprivilegedUser([&] {
        AppState& state = *fixture.state;
        state.setSelectedBundleID(orphansScreen);
        // A message is returned instead of asserting, since the checks run on the returned text.
        if (!state.orphansScreen().rows() || state.orphansScreen().rows()->size() != 2)
            return std::string("the orphans were not listed");
        state.orphansScreen().setMarked(
            fixture.mac.real("~/Library/Application Support/org.gone.movable"), true);
        state.orphansScreen().setMarked(fixture.mac.real("~/Library/Caches/org.gone.stuck"), true);
        QCoro::waitFor(state.cleanSelectedOrphans());
        std::string result = state.removal().error().value_or("no error").toStdString() + "\n--\n";
        for (const std::string& name : orphanNames(state))
            result += name + "\n";
        return result;
    });

    const std::string stuckLine = "org.gone.stuck: ";
    // The error starts with the stuck orphan's name and has no newline; only that orphan stays
    // listed, and it carries no " (selected)" suffix.
    ASSERT_THAT(outcome, StartsWith(stuckLine));
    const std::string error = outcome.substr(0, outcome.find("\n--\n"));
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    EXPECT_EQ(outcome.substr(outcome.find("\n--\n")), "\n--\norg.gone.stuck\n");
    // The movable orphan reached the Trash although the other one failed.
    EXPECT_TRUE(fs::exists(fixture.mac.real("~/.Trash/org.gone.movable/data.db")));
    EXPECT_TRUE(fs::exists(fixture.mac.real("~/Library/Caches/org.gone.stuck/cache.db")));
}

TEST(AppStateScreensTest, CachesAreListedLargestFirstAndCleanedSelectedOnly) {
    test::StateOnMac fixture;
    fixture.mac.file("~/.npm/_cacache/index", 8192);
    fixture.mac.file("~/Library/pnpm/store/v3/files", 3 * 4096);
    // Sizes of 12,288, 8,192 and 4,096 bytes give the order pnpm, npm, pip.
    fixture.mac.file("~/Library/Caches/pip/http/0a1b", 4096);

    fixture.select(cachesScreen);
    EXPECT_THAT(cacheIDs(*fixture.state), ElementsAre("pnpm", "npm", "pip"));

    fixture.state->cachesScreen().setMarked("npm", true);
    fixture.state->cachesScreen().setMarked("pip", true);
    // Marking then unmarking pip leaves npm as the only mark.
    fixture.state->cachesScreen().setMarked("pip", false);
    EXPECT_THAT(cacheIDs(*fixture.state), ElementsAre("pnpm", "npm (selected)", "pip"));
    QCoro::waitFor(fixture.state->cleanSelectedCaches());

    EXPECT_EQ(fixture.state->removal().error(), std::nullopt);
    EXPECT_THAT(cacheIDs(*fixture.state), ElementsAre("pnpm", "pip"));
    // The npm cache moves to the Trash as its _cacache folder, not as the file inside it.
    EXPECT_TRUE(fs::exists(fixture.mac.real("~/.Trash/_cacache/index")));
    EXPECT_FALSE(fixture.state->isScanning());
    // The clean writes one journal record named "Developer caches" holding one item, the moved
    // folder.
    const auto records = RemovalJournal(fixture.mac.locations()).records().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].what, "Developer caches");
    ASSERT_EQ(records[0].items.size(), 1u);
    EXPECT_EQ(records[0].items[0].path, fixture.mac.real("~/.npm/_cacache"));
}

TEST(AppStateScreensTest, StartupScreenWithoutTheDaemonIsEmptyAtOnce) {
    test::StateOnMac fixture;
    // A nonzero total set beforehand shows that opening the screen without the daemon resets it to
    // 0.
    fixture.state->setProperty("backgroundItemsTotal", QVariant::fromValue(qint64{4}));
    fixture.pools->hold(Priority::standard); // nothing may wait for the pools

    fixture.select(startupScreen);

    EXPECT_FALSE(fixture.state->isScanning());
    EXPECT_FALSE(fixture.state->startupScreen().rows());
    EXPECT_EQ(fixture.state->startupScreen().total(), 0);
    EXPECT_FALSE(fixture.state->startupScreen().isDatabaseUnreadable());
}

// The startup screen selected while the daemon is not enabled (its load ends
// at once), then loaded again with the daemon enabled: one read at a time.
void openStartupScreenWithTheDaemonEnabled(test::StateOnMac& fixture) {
    // The status is still not enabled when the screen is selected, so the first load ends at once;
    // only the second load, awaited here, sees the daemon enabled.
    fixture.select(startupScreen);
    fixture.serviceManager->reportedStatus = HelperStatus::enabled;
    QCoro::waitFor(fixture.state->loadBackgroundItems());
}

TEST(AppStateScreensTest, EnabledDaemonWithoutADumpIsAnUnreadableDatabaseNotAnEmptyList) {
    test::StateOnMac fixture; // nothing listens on its socket
    openStartupScreenWithTheDaemonEnabled(fixture);

    EXPECT_FALSE(fixture.state->isScanning());
    EXPECT_TRUE(fixture.state->startupScreen().isDatabaseUnreadable());
    EXPECT_FALSE(fixture.state->startupScreen().rows());
    EXPECT_EQ(fixture.state->startupScreen().total(), 0);
}

// The dump of the database for this process's user: `records` as
// (identifier, URL) pairs.
std::string dump(const std::vector<std::pair<std::string, std::string>>& records) {
    // getuid ties the records to this process's user; each record is headed "#1", and its UUID is
    // the identifier with "-UUID" appended.
    std::string text = "========================\n Records for UID " + std::to_string(::getuid()) +
                       " : 6E27C4D0-15B9-4A0F-8C3D-2B9E71F0A845\n========================\n\n"
                       " Items:\n\n";
    for (const auto& [identifier, url] : records)
        text += " #1:\n                 UUID: " + identifier +
                "-UUID\n                 Name: " + identifier +
                "\n                 Type: app\n           Identifier: " + identifier +
                "\n                  URL: " + url + "\n\n";
    return text;
}

TEST(AppStateScreensTest, StartupItemsOfTheDaemonsDumpReplaceTheUnreadableState) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the client trusts only a daemon running as root: needs root";
    test::StateOnMac fixture;
    // Ferngrid is installed, so its record's URL exists while the other record's does not.
    const fs::path present = fixture.mac.app("/Applications/Ferngrid.app", {});
    openStartupScreenWithTheDaemonEnabled(fixture);
    ASSERT_TRUE(fixture.state->startupScreen().isDatabaseUnreadable());

    // total counts both records, but rows hold only the record whose application is missing, with
    // the reason appMissing.
    const test::DumpDaemon daemon(
        fixture.socket(),
        dump({{"2.com.ferngrid.Ferngrid", "file://" + present.string() + "/"},
              {"2.org.gone.app",
               "file://" + fixture.mac.real("/Applications/Gone.app").string() + "/"}}));
    QCoro::waitFor(fixture.state->loadBackgroundItems());

    EXPECT_FALSE(fixture.state->isScanning());
    EXPECT_FALSE(fixture.state->startupScreen().isDatabaseUnreadable());
    EXPECT_EQ(fixture.state->startupScreen().total(), 2);
    ASSERT_TRUE(fixture.state->startupScreen().rows());
    ASSERT_EQ(fixture.state->startupScreen().rows()->size(), 1u);
    EXPECT_EQ(fixture.state->startupScreen().rows()->front().item.identifier, "2.org.gone.app");
    EXPECT_EQ(fixture.state->startupScreen().rows()->front().reason, StaleReason::appMissing);
}

// A folder the search cannot list is not "nothing found": the screen gets
// it, and the orphans it could list are still there.
TEST(AppStateScreensTest, TheOrphansScreenGetsTheLocationsItsSearchCouldNotRead) {
    test::StateOnMac fixture;
    fixture.mac.file("~/Library/Caches", justAboveAMegabyte); // a file where the folder belongs
    // The Logs orphan is still found, so there is one row while the Caches location is reported as
    // unreadable.
    fixture.mac.file("~/Library/Logs/org.gone.app/log.txt", justAboveAMegabyte);
    fixture.select(orphansScreen);

    const OrphansScreen& screen = fixture.state->orphansScreen();
    ASSERT_TRUE(screen.rows());
    EXPECT_EQ(screen.rows()->size(), 1u);
    EXPECT_THAT(screen.unreadableLocations(),
                testing::Contains(fixture.mac.real("~/Library/Caches")));
    EXPECT_FALSE(screen.isLoading());
}

} // namespace
} // namespace dustwick
