// SPDX-License-Identifier: MIT
// The demo Mac shows what the demo promises, through the built program.
#include "Support/DemoMac.h"

#include "CliMacTree.h"
#include "CliProcess.h"
#include "Platform/RunningApplications.h"
#include "Support/ScopedEnvironment.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::CliMacTree;
using test::runCli;
using testing::ElementsAre;
using testing::IsEmpty;
namespace DemoMac = test::DemoMac;

// Fixture: every test starts from a fresh CliMacTree, and SetUp has DemoMac::write lay the demo
// out in it before the test body runs, so each test reads an untouched demo.
class DemoMacTest : public testing::Test {
protected:
    void SetUp() override { DemoMac::write(mac); }
    CliMacTree mac;
};

// The check is a floor of 28 and not an exact count, so applications can be added to the demo
// without touching this test. Every path's parent folder is collected so that each of the four
// Applications folders can be shown to hold at least one application.
TEST_F(DemoMacTest, listsAboutThirtyApplicationsFromEveryApplicationsFolder) {
    const auto result = runCli({"--json", "apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto apps = result.json();
    EXPECT_GE(apps.size(), 28u);

    std::set<std::string> folders;
    std::set<std::string> bundleIDs;
    for (const auto& app : apps) {
        const std::string bundleID = app.at("bundleID");
        // None of the listed applications may carry Apple's bundle-identifier prefix.
        EXPECT_FALSE(bundleID.starts_with("com.apple.")) << bundleID;
        // set::insert returns a pair whose second member is false when the identifier is already
        // present, so a repeated bundle ID fails and names itself.
        EXPECT_TRUE(bundleIDs.insert(bundleID).second) << bundleID << " twice";
        // parent_path of a bundle in Applications/Utilities is the Utilities folder itself, so
        // those bundles count for that folder and not for its parent.
        folders.insert(fs::path(app.at("path").get<std::string>()).parent_path().string());
    }
    // The CLI prints paths as they lie on disk, so each expected folder goes through mac.real
    // before it is compared with the collected set.
    EXPECT_TRUE(folders.contains(mac.real("/Applications").string()));
    EXPECT_TRUE(folders.contains(mac.real("/Applications/Utilities").string()));
    EXPECT_TRUE(folders.contains(mac.real("~/Applications").string()));
    EXPECT_TRUE(folders.contains(mac.real("~/Applications/Utilities").string()));
}

TEST_F(DemoMacTest, theScanOfTheDemoShowsEveryGroupAndALoadedAgent) {
    // DUSTWICK_LAUNCHCTL holds the demo's launchctl path for as long as this object lives, and the
    // loaded-agent check below depends on it.
    test::ScopedEnvironment launchctl("DUSTWICK_LAUNCHCTL", DemoMac::launchctlPath(mac).string());
    const auto result = runCli({"--json", "scan", "io.loomspace.desktop"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::set<std::string> confidences;
    bool loadedAgent = false;
    const auto document = result.json();
    for (const auto& item : document.at("items")) {
        confidences.insert(item.at("confidence").get<std::string>());
        // A null launchAgent is tested before .at("isLoaded"), because .at on a null JSON value
        // would throw. The || stops evaluating once one loaded agent has been seen.
        loadedAgent = loadedAgent ||
                      (!item.at("launchAgent").is_null() && item.at("launchAgent").at("isLoaded"));
    }
    // Set equality demands exactly these four levels: a missing one fails, and so does any extra
    // one.
    EXPECT_EQ(confidences, (std::set<std::string>{"certain", "high", "medium", "low"}));
    EXPECT_TRUE(loadedAgent);
}

TEST_F(DemoMacTest, leavesOrphansOfSeveralRemovedApplicationsAndDeveloperCaches) {
    const auto orphans = runCli({"--json", "orphans"});
    ASSERT_EQ(orphans.exitStatus, 0) << orphans.err;
    const auto orphanList = orphans.json();
    std::set<std::string> confidences;
    for (const auto& item : orphanList) {
        // Every orphan in the default listing must be at least 1,000,000 bytes, because that
        // listing leaves out smaller entries.
        EXPECT_GE(item.at("sizeBytes").get<std::int64_t>(), 1'000'000);
        confidences.insert(item.at("confidence").get<std::string>());
    }
    EXPECT_GE(orphanList.size(), 4u);
    // Orphans may only be medium or low, never certain or high.
    EXPECT_EQ(confidences, (std::set<std::string>{"medium", "low"}));

    const auto caches = runCli({"--json", "caches"});
    ASSERT_EQ(caches.exitStatus, 0) << caches.err;
    const auto cacheList = caches.json();
    EXPECT_GE(cacheList.size(), 8u);
    // Together with the check above, this allows between 8 and 12 cache entries.
    EXPECT_LT(cacheList.size(), 13u); // some tools are not used on this Mac
}

TEST_F(DemoMacTest, itsStartupDumpHoldsStaleItemsOfBothReasonsSwitchedOnAndOff) {
    // The startup command reads the demo's dump file instead of the live system and is given the
    // demo's user ID to match entries against.
    const auto result = runCli({"--json", "startup", "--dump", DemoMac::dumpPath(mac).string(),
                                "--uid", std::to_string(DemoMac::userID)});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    // A multiset keeps repeated (reason, isEnabled) pairs, so count gives how many stale items
    // share each combination.
    std::multiset<std::pair<std::string, bool>> kinds; // reason, switched on
    for (const auto& stale : document.at("stale"))
        kinds.emplace(stale.at("reason"), stale.at("item").at("isEnabled"));
    // Each reason has to appear at least once enabled and at least once disabled, which makes four
    // combinations in all.
    for (const char* reason : {"appInTrash", "appMissing"}) {
        EXPECT_GE(kinds.count({reason, true}), 1u) << reason;
        EXPECT_GE(kinds.count({reason, false}), 1u) << reason;
    }
    // Most entries still have their application.
    EXPECT_GT(document.at("total").get<std::size_t>(), 2 * document.at("stale").size());
}

TEST_F(DemoMacTest, theChatApplicationsHistoryStartsUnselected) {
    const auto result = runCli({"--json", "scan", std::string(DemoMac::chatBundleID())});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    EXPECT_EQ(document.at("holdsChatHistory"), true);
    std::set<std::string> unselectedKinds;
    std::set<std::string> selectedKinds;
    for (const auto& item : document.at("items"))
        (item.at("selected") ? selectedKinds : unselectedKinds).insert(item.at("kind"));
    EXPECT_TRUE(unselectedKinds.contains("Containers")) << document;
    EXPECT_TRUE(unselectedKinds.contains("Group Containers")) << document;
    EXPECT_TRUE(selectedKinds.contains("Caches")) << document;
}

// The demo's window shows rows the extended rules added, each with its own
// reason; the leftover scan alone finds none of them.
TEST_F(DemoMacTest, oneApplicationsDetailHoldsWhatTheExtendedRulesAdd) {
    // extendedBundleID is a constant here, whereas chatBundleID is called as a function.
    const std::string target(DemoMac::extendedBundleID);
    const auto extended = runCli({"--json", "scan", target});
    ASSERT_EQ(extended.exitStatus, 0) << extended.err;
    const auto document = extended.json();
    std::set<std::string> rules;
    std::set<std::string> confidences;
    for (const auto& item : document.at("items")) {
        // Rows without a rule are skipped, so only the rows that the extended rules added are
        // collected.
        if (item.at("rule").is_null())
            continue;
        rules.insert(item.at("rule").get<std::string>());
        confidences.insert(item.at("confidence").get<std::string>());
    }
    EXPECT_EQ(rules, (std::set<std::string>{"job-in-bundle", "nested-bundle", "job-label",
                                            "name-component"}));
    // A high row, and a medium one whose question mark the reason explains.
    EXPECT_EQ(confidences, (std::set<std::string>{"high", "medium"}));

    // With --rules specified the extended rows drop out. The item count must be exactly four
    // lower, so 10 items here means 14 in the full scan.
    const auto specified = runCli({"--json", "scan", target, "--rules", "specified"});
    ASSERT_EQ(specified.exitStatus, 0) << specified.err;
    EXPECT_EQ(specified.json().at("items").size() + 4, document.at("items").size());
}

// Ferngrid's detail has every note of the header: the Homebrew hint, a
// system item, and a folder its user cannot read, which makes the sizes a
// minimum.
TEST_F(DemoMacTest, aCaskWithASystemItemAndAnUnreadableFolder) {
    // The fixture is made reachable before the scan runs as the unprivileged user. The demo's
    // unreadable folder is the one place expected to stay closed.
    test::makeReachable(mac.fixtureFolder());
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"--json", "scan", "com.ferngrid.Ferngrid"});
        // The lambda returns stdout on success and stderr otherwise, so when something fails, the
        // assertion message shows the program's own error text.
        return result.exitStatus == 0 ? result.out : result.err;
    });
    // Passing false for allow_exceptions turns bad input into a discarded value instead of an
    // exception, so the is_object assertion reports the raw answer.
    const auto document = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(document.is_object()) << answer;
    EXPECT_EQ(document.at("caskToken"), "ferngrid");
    EXPECT_EQ(document.at("isIncomplete"), true);
    EXPECT_EQ(document.at("unreadable"),
              nlohmann::json::array({mac.real(DemoMac::unreadableFolder).string()}));
    // The trailing slash makes the prefix match only paths inside /Library, not a sibling whose
    // name merely begins with "Library".
    const std::string systemLibrary = mac.real("/Library").string() + "/";
    EXPECT_TRUE(std::any_of(document.at("items").begin(), document.at("items").end(),
                            [&](const auto& item) {
                                // item is a generic-lambda parameter, so its type is dependent and
                                // the member template call needs the template keyword.
                                return item.at("path").template get<std::string>().starts_with(
                                    systemLibrary);
                            }))
        << document;
}

// Only the processes whose executable lies in this test's fixture count: a
// demo left running on the machine runs the same application, with the same
// identifier, from a bundle of its own.
TEST_F(DemoMacTest, theStartedApplicationRunsFromItsBundleUntilItIsStopped) {
    // canonical resolves links so the prefix compares in the same form as the bundle URLs that get
    // listed. The trailing slash rules out sibling folders.
    const std::string fixture = fs::canonical(mac.fixtureFolder()).native() + "/";
    const auto runningHere = [&] {
        std::vector<RunningApplication> here = RunningApplications().list();
        std::erase_if(here, [&](const RunningApplication& application) {
            return !application.bundleURL.native().starts_with(fixture);
        });
        return here;
    };
    // Precondition: nothing may be running from this fixture yet, otherwise the exact-match check
    // after the start would be meaningless.
    ASSERT_THAT(runningHere(), IsEmpty());

    auto program = DemoMac::startRunningApplication(mac);
    // Exactly one process has to match, and its pid, canonical bundle path and bundle identifier
    // must all agree.
    EXPECT_THAT(runningHere(),
                ElementsAre(RunningApplication{
                    program->pid(), fs::canonical(mac.real("/Applications/Loomspace.app")),
                    std::string(DemoMac::runningBundleID)}));
    // The command line marks it, and none of the demo's other applications.
    std::set<std::string> marked;
    for (const auto& app : runCli({"--json", "apps"}).json())
        if (app.at("isRunning"))
            marked.insert(app.at("bundleID"));
    EXPECT_EQ(marked, std::set<std::string>{std::string(DemoMac::runningBundleID)});

    // Destroying the handle is expected to end the application, which the empty list afterwards
    // confirms.
    program.reset();
    EXPECT_THAT(runningHere(), IsEmpty());
}

} // namespace
} // namespace dustwick
