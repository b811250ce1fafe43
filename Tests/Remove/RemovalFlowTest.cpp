// SPDX-License-Identifier: MIT
#include "Remove/RemovalFlow.h"

#include "FakeHelper.h"
#include "Platform/PlatformError.h"
#include "Protocol/HelperProtocol.h"
#include "RemovalReport.h"
#include "Support/FakeLaunchctl.h"
#include "Support/FileContents.h"
#include "Support/MacTree.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// The bundle's size as the scan measured it; it counts toward movedSize only when the bundle
// moves, and 2,000,000 bytes shows as "2 MB".
constexpr std::int64_t bundleSize = 2'000'000;
// Each leftover's measured size: 2,000,000 + 2 × 100,000 = 2,200,000 gives the "2.2 MB" of the
// summaries below.
constexpr std::int64_t itemSize = 100'000;

// Each row's id in the scan's order, so a test can compare which rows outcome.scan still lists
// after a removal.
std::vector<fs::path> urlsOf(const ScanResult& scan) {
    std::vector<fs::path> urls;
    for (const SelectableItem& row : scan.items)
        urls.push_back(row.id());
    return urls;
}

// A trash operation that fails every path with `error` and never touches the disk; the error is
// copied into the closure, so it outlives this call.
RemovalServices::TrashOperation failingWith(PlatformError error) {
    return [error](const fs::path&) {
        return tl::expected<TrashedItem, TrashFailure>(tl::unexpected(TrashFailure(error)));
    };
}

class RemovalFlowTest : public testing::Test {
protected:
    // The bundle gets a binary with known contents, so its arrival in the Trash can be checked by
    // reading it back.
    RemovalFlowTest() {
        bundle = mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.file("/Applications/Tern.app/Contents/MacOS/Tern", "binary");
        // Every scan copies this app; tests that vary the identifier or the bundle's path change
        // the copy in the scan.
        app = {"com.example.tern", "Tern", {}, bundle, "1.0"};
    }

    // A leftover at `url`, selected, of `itemSize` bytes as the scan
    // measured it.
    static SelectableItem selected(const fs::path& url,
                                   std::optional<LaunchAgentInfo> agent = std::nullopt) {
        // Every row has the same kind and confidence and is selected; only the path, the size and
        // the agent information differ between tests.
        return {{url, LeftoverKind::applicationSupport, Confidence::high, itemSize, agent}, true};
    }

    // Passing false for bundleSelected lets a test move leftovers while the bundle stays where it
    // is.
    ScanResult scanWith(std::vector<SelectableItem> items, bool bundleSelected = true) const {
        ScanResult scan;
        scan.app = app;
        scan.appBundleSelected = bundleSelected;
        scan.appBundleSize = bundleSize;
        scan.items = std::move(items);
        return scan;
    }

    // The platform's services in the tree, with the stand-ins for launchctl
    // and the daemon.
    RemovalServices services(bool helperEnabled = false) {
        Locations where = mac.locations();
        where.launchctl = launchctl.tool();
        // The stand-in daemon serves the tree's system root.
        RemovalServices result(where, helperEnabled,
                               HelperEndpoint::at(HelperConstants::socketPath, where.systemRoot));
        // System items and a bundle the trasher cannot move go to the fake daemon's operation,
        // which records each call's paths.
        result.trashSystemItems = helper.operation();
        return result;
    }

    // The services, noting for each item what launchctl had been asked
    // before it moved.
    RemovalServices servicesNotingUnloads(std::map<fs::path, std::string>& unloadedBeforeMove) {
        // Starts from the plain services with the daemon not enabled, so only the trash operation
        // differs.
        RemovalServices recording = services();
        // Before each move the log of launchctl calls so far is stored under the item's path,
        // which shows whether an unload came before its file moved.
        recording.trash = [&, real = recording.trash](const fs::path& url) {
            // The map is captured by reference, so the caller must keep it alive for as long as
            // the services are used.
            unloadedBeforeMove[url] = launchctl.calls();
            return real(url);
        };
        return recording;
    }

    // The home's Trash inside the tree, where moved items land under their own names.
    fs::path trash() const { return mac.locations().trashFolder(); }

    // Declared before launchctl and helper, which are built from it; members are initialized in
    // declaration order, so this order must stay.
    test::MacTree mac;
    test::FakeLaunchctl launchctl{mac};
    test::FakeHelper helper{mac.locations().home};
    fs::path bundle;
    // Set in the constructor; subclasses change it before any scan is built.
    InstalledApp app;
};

// Refusals are decided before anything moves, from the scan, the set of running identifiers and
// the locations.
TEST_F(RemovalFlowTest, RefusesAppleApplicationsAndARunningApplicationWhoseBundleIsSelected) {
    struct Case {
        const char* what;
        std::string bundleID;
        bool bundleSelected;
        std::set<std::string> running;
        std::optional<RemovalRefusal> expected;
    };
    using enum RemovalRefusal::Reason;
    // com.apple. identifiers are refused whether running or selected; a running application blocks
    // only when its bundle is selected; matching is exact and case sensitive, and the prefix needs
    // its full stop, as com.applesoft.tern shows.
    const std::vector<Case> cases = {
        {"Apple, not running",
         "com.apple.TextEdit",
         false,
         {},
         {{appleApplication, "Apple applications cannot be removed."}}},
        {"Apple, running",
         "com.apple.TextEdit",
         true,
         {"com.apple.TextEdit"},
         {{appleApplication, "Apple applications cannot be removed."}}},
        {"running, bundle selected",
         "com.example.tern",
         true,
         {"com.other", "com.example.tern"},
         {{applicationRunning, "Tern is running. Quit it first."}}},
        {"running, bundle unselected",
         "com.example.tern",
         false,
         {"com.example.tern"},
         std::nullopt},
        {"another application running",
         "com.example.tern",
         true,
         {"com.example.ternary"},
         std::nullopt},
        {"an identifier in another case",
         "com.example.tern",
         true,
         {"com.example.Tern"},
         std::nullopt},
        {"apple without its full stop", "com.applesoft.tern", true, {}, std::nullopt},
    };
    // The running set is the only knowledge of processes that refusal() gets, so each case states
    // it in full.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanResult scan = scanWith({}, c.bundleSelected);
        scan.app.bundleID = c.bundleID;
        EXPECT_EQ(RemovalFlow::refusal(scan, c.running, mac.locations()), c.expected);
    }
}

// A bundle that never moves is refused before any leftover goes, selected
// or not: otherwise the leftovers would go and the application would stay.
TEST_F(RemovalFlowTest, RefusesABundleThatNeverMovesWhetherItIsSelectedOrNot) {
    using enum RemovalRefusal::Reason;
    // A real bundle outside the Applications folder, and a link to it where the application is
    // expected; the refusal must show the link's target.
    const fs::path elsewhere = mac.app("~/Tools/Tern.app", {.bundleID = "com.example.tern"});
    const fs::path linked = mac.link("~/Applications/Tern.app", "~/Tools/Tern.app");
    // Folders carrying the bundle identifier but not ending in ".app"; "Tern.APP" shows that the
    // extension is matched in its exact case.
    const fs::path notes = mac.bundle("~/Notes", {.bundleID = "com.example.tern"});
    const fs::path lowerCase = mac.bundle("~/Tern.APP", {.bundleID = "com.example.tern"});
    // A home folder that is itself named like an application.
    Locations homeIsTheBundle = mac.locations();
    homeIsTheBundle.home = bundle;
    struct Case {
        const char* what;
        fs::path bundleURL;
        Locations locations;
        std::optional<RemovalRefusal> expected;
    };
    // The last case, the link's target named directly, is an ordinary bundle and gets no refusal.
    const std::vector<Case> cases = {
        {"a folder that is no .app", notes, mac.locations(),
         RemovalRefusal{notApplicationBundle, "Notes is not an application bundle."}},
        {"another extension", lowerCase, mac.locations(),
         RemovalRefusal{notApplicationBundle, "Tern.APP is not an application bundle."}},
        {"a link", linked, mac.locations(),
         RemovalRefusal{linkedBundle, "Tern.app: it is a link to " + elsewhere.string() +
                                          "; remove the application there."}},
        {"a link written with a slash", linked.string() + "/", mac.locations(),
         RemovalRefusal{linkedBundle, "Tern.app: it is a link to " + elsewhere.string() +
                                          "; remove the application there."}},
        {"a protected folder", bundle, homeIsTheBundle,
         RemovalRefusal{protectedFolder, "Tern.app: The operation couldn\u2019t be completed: "
                                         "protected folders are never moved."}},
        {"the link's target itself", elsewhere, mac.locations(), std::nullopt},
    };
    // Each case is tried with the bundle selected and unselected, since a bundle that cannot move
    // blocks the leftovers either way.
    for (const Case& c : cases) {
        for (const bool bundleSelected : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (bundleSelected ? ", selected" : ", unselected"));
            ScanResult scan =
                scanWith({selected(mac.real("~/Library/Caches/com.example.tern"))}, bundleSelected);
            scan.app.bundleURL = c.bundleURL;
            EXPECT_EQ(RemovalFlow::refusal(scan, {}, c.locations), c.expected);
            // Before the running application: the bundle would not move
            // even once it has quit.
            if (c.expected) {
                // Even with the application running, the bundle's own refusal is returned, not
                // applicationRunning.
                EXPECT_EQ(RemovalFlow::refusal(scan, {"com.example.tern"}, c.locations),
                          c.expected);
            }
        }
    }
}

// One of three leftovers is missing on disk; the other two and the bundle still move, and only
// what moved is counted.
TEST_F(RemovalFlowTest, BundleAndThreeItemsWithOneFailureCountTheThreeThatMoved) {
    const fs::path support = mac.file("~/Library/Application Support/Tern/library.db", "library");
    const fs::path caches = mac.folder("~/Library/Caches/com.example.tern");
    // Listed by the scan, gone since.
    const fs::path preferences = mac.real("~/Library/Preferences/com.example.tern.plist");
    const ScanResult scan =
        scanWith({selected(support.parent_path()), selected(preferences), selected(caches)});

    // The daemon is not enabled here, which does not matter: every item lies in the home folder or
    // the Applications folder.
    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services());

    const std::string missing =
        "com.example.tern.plist: The file \u201Ccom.example.tern.plist\u201D doesn\u2019t exist.";
    EXPECT_THAT(outcome.failureLines(), ElementsAre(missing));
    EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()), missing);
    // Leftovers in the scan's order, then the bundle last.
    EXPECT_THAT(outcome.movedURLs, ElementsAre(support.parent_path(), caches, bundle));
    EXPECT_TRUE(outcome.isBundleMoved);
    // The bundle plus three selected rows gives 4 planned, and 2,000,000 + 3 × 100,000 planned
    // bytes.
    EXPECT_EQ(outcome.plannedCount, 4u);
    EXPECT_EQ(outcome.plannedSize, bundleSize + 3 * itemSize);
    // The item that did not move counts in neither the count nor the size.
    EXPECT_EQ(outcome.movedSize, bundleSize + 2 * itemSize);
    // The summary uses what moved: 3 items and 2,200,000 bytes, shown as "2.2 MB"; a note is
    // appended after a space.
    EXPECT_EQ(RemovalFlow::summary(outcome, std::nullopt),
              "Tern moved to the Trash \u2014 3 items, 2.2 MB.");
    EXPECT_EQ(RemovalFlow::summary(outcome, "Its startup-item entry stays."),
              "Tern moved to the Trash \u2014 3 items, 2.2 MB. Its startup-item entry stays.");

    // Only the failed row is left in the returned scan, still selected; the moved bundle is
    // deselected and its size cleared.
    EXPECT_THAT(urlsOf(outcome.scan), ElementsAre(preferences));
    EXPECT_TRUE(outcome.scan.items.front().isSelected);
    EXPECT_FALSE(outcome.scan.appBundleSelected);
    EXPECT_EQ(outcome.scan.appBundleSize, std::nullopt);
    // A moved folder lands in the Trash under its own name, here "Tern".
    EXPECT_EQ(test::readFile(trash() / "Tern/library.db"), "library");
    EXPECT_EQ(test::readFile(trash() / "Tern.app/Contents/MacOS/Tern"), "binary");
    EXPECT_FALSE(fs::exists(bundle));
    // A missing file asks for neither the app-management permission nor the daemon.
    EXPECT_FALSE(outcome.needsAppManagement || outcome.needsHelper);
}

// The bundle alone counts as one item, and 2,000,000 bytes shows as "2 MB" with no decimal.
TEST_F(RemovalFlowTest, BundleAloneCountsOneItem) {
    const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), services());

    EXPECT_THAT(outcome.failureLines(), IsEmpty());
    EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()), std::nullopt);
    EXPECT_TRUE(outcome.isBundleMoved);
    EXPECT_EQ(RemovalFlow::summary(outcome, std::nullopt),
              "Tern moved to the Trash \u2014 1 items, 2 MB.");
}

// Without the daemon, the two /Library items are skipped without any daemon call, whether or not
// the bundle is selected.
TEST_F(RemovalFlowTest, SystemItemsWithoutTheHelperAreSkippedWithOneLineAndNotCounted) {
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    const ScanResult scan = scanWith({selected(caches.parent_path()), selected(daemon)});

    for (const bool bundleSelected : {false, true}) {
        SCOPED_TRACE(bundleSelected ? "bundle selected" : "bundle not selected");
        // A copy, so `scan` stays the reference that the returned rows are compared with.
        ScanResult working = scan;
        working.appBundleSelected = bundleSelected;
        const RemovalOutcome outcome = RemovalFlow::moveSelected(working, services());

        EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()),
                  "2 system items skipped \u2014 enable the Dustwick helper first.");
        // Skipped items stay listed and selected, ready for another try once the daemon is
        // enabled.
        EXPECT_EQ(outcome.scan.items, scan.items); // still there, still selected
        EXPECT_EQ(test::readFile(caches), "cache");
        EXPECT_EQ(test::readFile(daemon), "job");
        EXPECT_EQ(outcome.isBundleMoved, bundleSelected);
        // Skipped items are not counted: the count is 1 only from the bundle.
        EXPECT_EQ(outcome.movedCount(), bundleSelected ? 1u : 0u);
    }
    // Across both passes the daemon was never called.
    EXPECT_THAT(helper.calls(), IsEmpty());
}

// When the daemon cannot serve the items, each system item and the bundle is reported with the
// reason, and the daemon gets no call.
TEST_F(RemovalFlowTest, HelperThatCannotTakeTheItemsIsNeverAskedAndTheLineSaysWhy) {
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    // The tree's root differs from "/", so a daemon for "/" cannot reach the test's items and its
    // line names both roots.
    const std::string root = mac.locations().systemRoot.string();
    const std::string elsewhere =
        "the Dustwick helper works only under the system root /, not under " + root;
    struct Case {
        std::string what;
        std::function<void(RemovalServices&)> arrange;
        std::string reason;
    };
    // A daemon for "/" gets the root reason even when it is not enabled, not the enable-the-helper
    // line; a daemon for another tree names that tree's root; a program it does not serve gets the
    // not-served reason.
    const std::vector<Case> cases = {
        {"the installed daemon, for a removal under a test's root",
         [](RemovalServices& services) { services.helperSystemRoot = "/"; }, elsewhere},
        {"the installed daemon, not enabled, for a removal under a test's root",
         [](RemovalServices& services) {
             services.helperSystemRoot = "/";
             services.isHelperEnabled = false;
         },
         elsewhere},
        {"a daemon for another test's root",
         [&](RemovalServices& services) { services.helperSystemRoot = root + "/other"; },
         "the Dustwick helper works only under the system root " + root + "/other, not under " +
             root},
        {"a program the daemon does not serve",
         [](RemovalServices& services) { services.isServedByHelper = false; },
         HelperEndpoint::notServedReason()},
    };
    // Each case starts from enabled services, and arrange changes one or two fields.
    for (const auto& [what, arrange, reason] : cases) {
        SCOPED_TRACE(what);
        RemovalServices refused = services(true);
        arrange(refused);
        // The bundle too would need the daemon, which cannot take it either.
        refused.trash = failingWith(PlatformError::writing(bundle, EPERM));
        refused.isWritable = [](const fs::path&) { return false; };
        const ScanResult scan = scanWith({selected(caches.parent_path()), selected(daemon)});

        const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, refused);

        // The two system items share one counted line, then the bundle gets its own "not moved"
        // line with the same reason, in that order.
        EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()),
                  "2 system items skipped \u2014 " + reason + ".\nTern.app: not moved \u2014 " +
                      reason + ".");
        // Neither flag is raised, since neither a permission prompt nor enabling the daemon would
        // let it serve these items.
        EXPECT_FALSE(outcome.needsHelper || outcome.needsAppManagement);
        EXPECT_EQ(outcome.scan.items, scan.items);
        // The startup-item dump is no system item: an enabled daemon is
        // asked for it unless it does not serve this program.
        bool asked = false;
        // Set after the move, so it affects only startupLeftoverNote below and records whether the
        // dump was read.
        refused.readBackgroundItems = [&] {
            asked = true;
            return std::optional<std::string>();
        };
        EXPECT_EQ(RemovalFlow::startupLeftoverNote("com.example.tern", refused), std::nullopt);
        // The dump is read in the first and third cases; the disabled daemon and the program it
        // does not serve skip it.
        EXPECT_EQ(asked, refused.isHelperEnabled && refused.isServedByHelper);
    }
    // No case reached the daemon, and the system cache stayed in place.
    EXPECT_THAT(helper.calls(), IsEmpty());
    EXPECT_EQ(test::readFile(caches), "cache");
}

// Planned figures count everything selected, moved figures only what actually went.
TEST_F(RemovalFlowTest, SummaryCountsAndMeasuresWhatMovedNotWhatWasPlanned) {
    // Two system items skipped under one line, and the bundle moved: three
    // planned, one line, but only one item of 2 MB moved.
    const fs::path caches = mac.folder("/Library/Caches/com.example.tern");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    const RemovalOutcome outcome =
        RemovalFlow::moveSelected(scanWith({selected(caches), selected(daemon)}), services());

    // The two skipped system items share one line.
    ASSERT_EQ(outcome.failureLines().size(), 1u);
    EXPECT_EQ(outcome.plannedCount, 3u);
    EXPECT_EQ(outcome.plannedSize, bundleSize + 2 * itemSize);
    // Only the bundle moved: 2,000,000 bytes, one item.
    EXPECT_EQ(outcome.movedSize, bundleSize);
    EXPECT_EQ(RemovalFlow::summary(outcome, std::nullopt),
              "Tern moved to the Trash \u2014 1 items, 2 MB.");
}

// The failures carry what the daemon's words say, so that no caller reads
// them: a refusal, a partial hand-over (in the Trash all the same) and the
// client's own message for a daemon that never answered.
TEST_F(RemovalFlowTest, TheDaemonsMessagesBecomeFailuresOfTheirReason) {
    using Reason = RemovalFailure::Reason;
    // Four /Library items: the cache moves, the job is refused, the support folder is handed over
    // in part, and the agent gets the connection message.
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    const fs::path support = mac.file("/Library/Application Support/Tern/data", "data");
    const fs::path agent = mac.file("/Library/LaunchAgents/com.example.tern.plist", "agent");
    const std::string partly = "moved to the Trash; 2 items still owned by root";
    helper.refuse(daemon, "not a regular file or directory");
    helper.moveAndReport(support.parent_path(), partly);
    // A refusal whose text is the client's connection-failed message is classed as
    // helperUnreachable, not helperRefused, so the reason is chosen from the message.
    helper.refuse(agent, "helper connection failed");
    const ScanResult scan = scanWith({selected(caches.parent_path()), selected(daemon),
                                      selected(support.parent_path()), selected(agent)},
                                     false);

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services(true));

    // Failures come in the scan's order; the partly handed over folder is both a failure and among
    // the moved URLs.
    EXPECT_THAT(
        outcome.failures,
        ElementsAre(
            RemovalFailure{daemon, Reason::helperRefused, "not a regular file or directory"},
            RemovalFailure{support.parent_path(), Reason::partlyHandedOver, partly},
            RemovalFailure{agent, Reason::helperUnreachable, "helper connection failed"}));
    EXPECT_THAT(outcome.movedURLs, ElementsAre(caches.parent_path(), support.parent_path()));

    // Without the daemon each system item is skipped on its own account,
    // and all of them share one line.
    const RemovalOutcome skipped = RemovalFlow::moveSelected(outcome.scan, services(false));
    EXPECT_THAT(skipped.failures, ElementsAre(RemovalFailure{daemon, Reason::helperNotEnabled, {}},
                                              RemovalFailure{agent, Reason::helperNotEnabled, {}}));
    EXPECT_THAT(skipped.failureLines(),
                ElementsAre("2 system items skipped \u2014 enable the Dustwick helper first."));
}

TEST_F(RemovalFlowTest, SystemItemsGoToTheHelperInOneCallAndAPartialHandOverCountsAsMoved) {
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    const fs::path support = mac.file("/Library/Application Support/Tern/data", "data");
    const fs::path user = mac.file("~/Library/Caches/com.example.tern", "user cache");
    const std::string partly = "moved to the Trash; 2 items still owned by root";
    helper.refuse(daemon, "not a regular file or directory");
    helper.moveAndReport(support.parent_path(), partly);
    // A user item sits between the system items in the scan.
    const ScanResult scan = scanWith({selected(caches.parent_path()), selected(user),
                                      selected(daemon), selected(support.parent_path())});

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services(true));

    // One daemon call takes the three system items in the scan's order; the user item is not in
    // it.
    EXPECT_THAT(helper.calls(),
                ElementsAre(ElementsAre(caches.parent_path(), daemon, support.parent_path())));
    // The partly handed over folder is named by its last component, "Tern".
    EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()),
              "com.example.tern.plist: not a regular file or directory\n"
              "Tern: " +
                  partly);
    // System items first, then user items, then the bundle.
    EXPECT_THAT(outcome.movedURLs,
                ElementsAre(caches.parent_path(), support.parent_path(), user, bundle));
    // Only the refused job remains to be retried.
    EXPECT_THAT(urlsOf(outcome.scan), ElementsAre(daemon));
    // The refused item is not counted; the one handed over in part is.
    EXPECT_EQ(outcome.movedSize, bundleSize + 3 * itemSize);
    EXPECT_EQ(RemovalFlow::summary(outcome, std::nullopt),
              "Tern moved to the Trash \u2014 4 items, 2.3 MB.");
    EXPECT_EQ(test::readFile(daemon), "job");
    EXPECT_EQ(test::readFile(trash() / "Tern/data"), "data");
}

// The authority's refusal is the daemon's answer for every path of the
// request: the user reads it once, with the number of items it kept, and the
// bundle is not sent to have the password asked for a second time.
TEST_F(RemovalFlowTest, TheAuthoritysRefusalIsOneLineForAllItemsAndTheBundleIsNotAskedAgain) {
    const fs::path caches = mac.file("/Library/Caches/com.example.tern/cache.db", "cache");
    const fs::path daemon = mac.file("/Library/LaunchDaemons/com.example.tern.plist", "job");
    const fs::path user = mac.file("~/Library/Caches/com.example.tern", "user cache");
    // Each of the four authority messages must produce the same one-line shape.
    const std::vector<std::string_view> messages = {
        HelperProtocol::notAuthorizedMessage, HelperProtocol::authenticationDismissedMessage,
        HelperProtocol::noAuthenticationAgentMessage, HelperProtocol::noAuthorityMessage};
    for (const std::string_view message : messages) {
        SCOPED_TRACE(message);
        // A fresh fake per message, so calls() shows only this pass's request.
        test::FakeHelper refusing{mac.locations().home};
        // The bundle is refused too, so a second request for it would show in calls() and fail the
        // check below.
        for (const fs::path& url : {caches.parent_path(), daemon, bundle})
            refusing.refuse(url, std::string(message));
        RemovalServices refused = services(true);
        refused.trashSystemItems = refusing.operation();
        // Only the bundle's move fails, so the user item still moves normally.
        refused.trash = [real = refused.trash, this](const fs::path& url) {
            return url == bundle ? failingWith(PlatformError::writing(bundle, EPERM))(url)
                                 : real(url);
        };
        // With nothing writable the bundle would go to the daemon; the refusal must stop it from
        // being sent.
        refused.isWritable = [](const fs::path&) { return false; };
        const ScanResult scan =
            scanWith({selected(caches.parent_path()), selected(daemon), selected(user)});

        const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, refused);

        // Three items: the two refused system items and the bundle that was never sent.
        EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()),
                  "3 items not moved \u2014 " + std::string(message) + ".");
        // One call, with the two system items only.
        EXPECT_THAT(refusing.calls(), ElementsAre(ElementsAre(caches.parent_path(), daemon)));
        // Only the no-agent message raises needsAuthenticationAgent.
        EXPECT_EQ(outcome.needsAuthenticationAgent,
                  message == HelperProtocol::noAuthenticationAgentMessage);
        EXPECT_FALSE(outcome.isBundleMoved || outcome.needsHelper);
        EXPECT_THAT(outcome.movedURLs, ElementsAre(user));
        EXPECT_EQ(test::readFile(daemon), "job");
        EXPECT_TRUE(fs::exists(bundle / "Contents/MacOS/Tern"));
        // The user's own item is back for the next case.
        fs::rename(trash() / user.filename(), user);
    }
}

// Alone, the bundle's refusal is said the same way.
TEST_F(RemovalFlowTest, TheAuthoritysRefusalOfTheBundleAloneIsTheSameLine) {
    // With no leftovers selected, the bundle is the only path the daemon can be asked about.
    helper.refuse(bundle, std::string(HelperProtocol::notAuthorizedMessage));
    RemovalServices refused = services(true);
    refused.trash = failingWith(PlatformError::writing(bundle, EPERM));
    refused.isWritable = [](const fs::path&) { return false; };

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), refused);

    EXPECT_EQ(RemovalFlow::removalError(outcome.failureLines()),
              "1 items not moved \u2014 " + std::string(HelperProtocol::notAuthorizedMessage) +
                  ".");
    // One call with the bundle alone.
    EXPECT_THAT(helper.calls(), ElementsAre(ElementsAre(bundle)));
    // notAuthorizedMessage is not the no-agent message, so the flag stays down.
    EXPECT_FALSE(outcome.isBundleMoved || outcome.needsAuthenticationAgent);
}

TEST_F(RemovalFlowTest, LeftoversOfARunningApplicationMoveWhenItsBundleIsNotSelected) {
    const fs::path caches = mac.file("~/Library/Caches/com.example.tern", "cache");
    const ScanResult scan = scanWith({selected(caches)}, false);
    // The application is running but its bundle is not selected, so nothing is refused.
    ASSERT_EQ(RemovalFlow::refusal(scan, {"com.example.tern"}, mac.locations()), std::nullopt);

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services());

    EXPECT_THAT(outcome.movedURLs, ElementsAre(caches));
    EXPECT_FALSE(outcome.isBundleMoved);
    EXPECT_TRUE(fs::exists(bundle / "Contents/MacOS/Tern"));
    // The bundle stayed, so its size stays in the returned scan.
    EXPECT_EQ(outcome.scan.appBundleSize, bundleSize);
}

TEST_F(RemovalFlowTest, BundleRefusedByTheSystemAsksForTheMissingPermissionWithoutALine) {
    struct Case {
        const char* what;
        std::set<fs::path> writable;
        bool needsAppManagement;
    };
    // The permission prompt is asked for only when both the bundle and its folder are writable;
    // otherwise the daemon is asked for; neither case adds a line.
    const std::vector<Case> cases = {
        {"bundle and folder writable", {bundle, bundle.parent_path()}, true},
        {"bundle not writable", {bundle.parent_path()}, false},
        {"folder not writable", {bundle}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemovalServices refused = services();
        refused.trash = failingWith(PlatformError::writing(bundle, EPERM));
        // The case is captured by reference; it outlives the call, which returns within this pass
        // of the loop.
        refused.isWritable = [&](const fs::path& path) { return c.writable.contains(path); };

        const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), refused);

        EXPECT_EQ(outcome.needsAppManagement, c.needsAppManagement);
        EXPECT_EQ(outcome.needsHelper, !c.needsAppManagement);
        EXPECT_THAT(outcome.failureLines(), IsEmpty());
        EXPECT_FALSE(outcome.isBundleMoved);
        // The bundle stays selected for another try once the permission or the daemon is there.
        EXPECT_TRUE(outcome.scan.appBundleSelected);
        EXPECT_EQ(outcome.scan.appBundleSize, bundleSize);
    }
    // The daemon is not enabled here, so it is never asked.
    EXPECT_THAT(helper.calls(), IsEmpty());
}

TEST_F(RemovalFlowTest, BundleTheUserMayNotChangeNeedsTheHelper) {
    // The user owns the home folder; the Applications folder and the bundle
    // are root's, as for an application installed with system ownership.
    test::makeReachable(mac.fixtureFolder());
    test::giveToUnprivilegedUser(mac.home());
    // The bundle's folder is closed to the user with mode 0755: readable, not writable.
    test::closeToUnprivilegedUser(bundle.parent_path(), fs::perms(0755));
    RemovalServices platform = services();

    const std::string report = test::runAsUnprivilegedUser(
        [&] { return test::removalReport(RemovalFlow::moveSelected(scanWith({}), platform)); });

    // The real trash fails for root's bundle and the daemon is not enabled, so the outcome asks
    // for the helper, and the bundle stays whole.
    EXPECT_EQ(report, "bundle moved 0, app management 0, helper 1\n");
    EXPECT_EQ(test::readFile(bundle / "Contents/MacOS/Tern"), "binary");
}

TEST_F(RemovalFlowTest, BundleThatFailsForAnotherReasonGetsItsLine) {
    // The bundle is gone before the removal, so its failure is the missing-file description.
    fs::remove_all(bundle);

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), services());

    EXPECT_THAT(outcome.failureLines(),
                ElementsAre("Tern.app: The file \u201CTern.app\u201D doesn\u2019t exist."));
    // A missing bundle needs neither the permission nor the daemon.
    EXPECT_FALSE(outcome.isBundleMoved || outcome.needsAppManagement || outcome.needsHelper);
    EXPECT_TRUE(outcome.scan.appBundleSelected);
}

TEST_F(RemovalFlowTest, BundleTheTrasherCannotMoveGoesToAnEnabledHelper) {
    struct Case {
        const char* what;
        std::function<void(test::FakeHelper&)> arrange;
        bool moved;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"moved", [](test::FakeHelper&) {}, true, {}},
        {"refused",
         [&](test::FakeHelper& fake) { fake.refuse(bundle, "helper connection failed"); },
         false,
         {"Tern.app: helper connection failed"}},
        {"moved, not handed over",
         [&](test::FakeHelper& fake) {
             fake.moveAndReport(bundle, "moved to the Trash; 1 items still owned by root");
         },
         true,
         {"Tern.app: moved to the Trash; 1 items still owned by root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recreated each pass, since an earlier case moved it.
        mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        // Each case's daemon moves into a Trash of its own.
        const fs::path daemonHome = trash() / c.what;
        fs::create_directories(daemonHome);
        test::FakeHelper fake(daemonHome);
        c.arrange(fake);
        RemovalServices refused = services(true);
        // Enabled services with the default writability, so a bundle the trasher refuses goes to
        // the daemon.
        refused.trash = failingWith(PlatformError::writing(bundle, EACCES));
        refused.trashSystemItems = fake.operation();

        const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), refused);

        // The daemon gets one call, with the bundle alone.
        EXPECT_THAT(fake.calls(), ElementsAre(ElementsAre(bundle)));
        EXPECT_EQ(outcome.isBundleMoved, c.moved);
        // A moved bundle is deselected; a partial hand-over counts as moved and still has its
        // line.
        EXPECT_EQ(outcome.scan.appBundleSelected, !c.moved);
        EXPECT_EQ(outcome.failureLines(), c.lines);
        EXPECT_EQ(fs::exists(daemonHome / ".Trash/Tern.app"), c.moved);
        EXPECT_EQ(outcome.movedCount(), c.moved ? 1u : 0u);
        EXPECT_FALSE(outcome.needsAppManagement || outcome.needsHelper);
    }
}

TEST_F(RemovalFlowTest, OnlyTheApplicationsLoadedAgentIsUnloadedAndBeforeItsFileMoves) {
    const fs::path own = mac.file("~/Library/LaunchAgents/com.example.tern.helper.plist", "own");
    const fs::path idle = mac.file("~/Library/LaunchAgents/com.example.tern.idle.plist", "idle");
    const fs::path foreign = mac.file("~/Library/LaunchAgents/com.example.tern.sync.plist", "sync");
    // own's label differs from the identifier in letter case and is loaded; idle is not loaded;
    // foreign's label belongs to com.example.ternary.
    const ScanResult scan =
        scanWith({selected(own, LaunchAgentInfo{"com.Example.TERN.Helper", true}),
                  selected(idle, LaunchAgentInfo{"com.example.tern.idle", false}),
                  selected(foreign, LaunchAgentInfo{"com.example.ternary.sync", true})},
                 false);
    std::map<fs::path, std::string> unloadedBeforeMove;
    const RemovalOutcome outcome =
        RemovalFlow::moveSelected(scan, servicesNotingUnloads(unloadedBeforeMove));

    // Unloads target the running user's gui domain with the label as the scan wrote it.
    const std::string bootout =
        "bootout\ngui/" + std::to_string(::getuid()) + "/com.Example.TERN.Helper\n--\n";
    EXPECT_EQ(launchctl.calls(), bootout);
    // By the time own began to move, the unload was already in the log.
    EXPECT_EQ(unloadedBeforeMove[own], bootout);
    EXPECT_THAT(outcome.movedURLs, ElementsAre(own, idle, foreign));
    // An agent that is not unloaded still moves.
    EXPECT_EQ(test::readFile(trash() / "com.example.tern.sync.plist"), "sync");
}

// The extended rules find an application's agents by what they run, not by
// their labels: such an agent is the application's, and is stopped like one.
TEST_F(RemovalFlowTest, AnAddedLoadedAgentIsUnloadedThoughItsLabelNamesAnotherIdentifier) {
    const fs::path added = mac.file("~/Library/LaunchAgents/com.example.ternsync.plist", "added");
    const fs::path foreign = mac.file("~/Library/LaunchAgents/com.example.other.plist", "other");
    const fs::path idle = mac.file("~/Library/LaunchAgents/com.example.ternidle.plist", "idle");
    SelectableItem addedRow = selected(added, LaunchAgentInfo{"com.example.TernSync", true});
    // jobInBundle marks this agent as the application's despite its label; the idle one has
    // jobLabel but is not loaded.
    addedRow.item.rule = ExtendedRule::jobInBundle;
    SelectableItem idleRow = selected(idle, LaunchAgentInfo{"com.example.ternidle", false});
    idleRow.item.rule = ExtendedRule::jobLabel;
    const ScanResult scan = scanWith(
        {addedRow, selected(foreign, LaunchAgentInfo{"com.example.other", true}), idleRow}, false);
    std::map<fs::path, std::string> unloadedBeforeMove;
    const RemovalOutcome outcome =
        RemovalFlow::moveSelected(scan, servicesNotingUnloads(unloadedBeforeMove));

    const std::string bootout =
        "bootout\ngui/" + std::to_string(::getuid()) + "/com.example.TernSync\n--\n";
    // Only the added agent is unloaded; the foreign one is loaded but no rule marks it as the
    // application's.
    EXPECT_EQ(launchctl.calls(), bootout);
    EXPECT_EQ(unloadedBeforeMove[added], bootout);
    // All three move, in the scan's order.
    EXPECT_THAT(outcome.movedURLs, ElementsAre(added, foreign, idle));
}

TEST_F(RemovalFlowTest, LinkedBundleIsNeitherMovedNorFollowed) {
    const fs::path target = mac.app("~/Tools/Tern.app", {.bundleID = "com.example.tern"});
    mac.file("~/Tools/Tern.app/Contents/MacOS/Tern", "elsewhere");
    struct Case {
        const char* what;
        fs::path linkText;
        std::string shownTarget;
    };
    // A relative link is resolved and shown as the target's absolute path; a link that leads
    // nowhere is shown as written.
    const std::vector<Case> cases = {
        {"absolute", target, target.string()},
        {"relative", "../../home/Tools/./Tern.app", target.string()},
        {"leading nowhere", "../Gone/Tern.app", "../Gone/Tern.app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bundle is replaced with a directory link each pass.
        fs::remove_all(bundle);
        fs::create_directory_symlink(c.linkText, bundle);
        RemovalServices recording = services(true);
        std::vector<fs::path> trashed;
        // Records every path the trash is asked to move, to show that the link is never passed to
        // it.
        recording.trash = [&, real = recording.trash](const fs::path& url) {
            trashed.push_back(url);
            return real(url);
        };

        const RemovalOutcome outcome = RemovalFlow::moveSelected(scanWith({}), recording);

        EXPECT_THAT(outcome.failureLines(),
                    ElementsAre("Tern.app: it is a link to " + c.shownTarget +
                                "; remove the application there."));
        EXPECT_FALSE(outcome.isBundleMoved || outcome.needsAppManagement || outcome.needsHelper);
        EXPECT_TRUE(outcome.scan.appBundleSelected);
        // Not even the link itself was sent to the trash.
        EXPECT_THAT(trashed, IsEmpty());
        EXPECT_EQ(fs::read_symlink(bundle), c.linkText);
        EXPECT_EQ(test::readFile(target / "Contents/MacOS/Tern"), "elsewhere");
    }
    EXPECT_THAT(helper.calls(), IsEmpty());
    // No Trash folder was created at all.
    EXPECT_FALSE(fs::exists(trash()));
}

// An application installed inside its own Application Support folder goes
// with that folder: one move, one entry in what moved, counted once.
class BundleInsideALeftoverTest : public RemovalFlowTest {
protected:
    // The bundle lies at Tern/Tern.app, inside the application's support folder.
    BundleInsideALeftoverTest() {
        support = mac.folder("~/Library/Application Support/Tern");
        mac.file("~/Library/Application Support/Tern/data", "data");
        inner = mac.app("~/Library/Application Support/Tern/Tern.app",
                        {.bundleID = "com.example.tern"});
        mac.file("~/Library/Application Support/Tern/Tern.app/Contents/MacOS/Tern", "inner");
        caches = mac.file("~/Library/Caches/com.example.tern", "cache");
        // The app now points at the inner bundle, so scans see it inside a leftover.
        app.bundleURL = inner;
    }

    fs::path support;
    fs::path inner;
    fs::path caches;
};

TEST_F(BundleInsideALeftoverTest, MovesOnceWithTheLeftoverAndIsReportedAndCountedOnce) {
    const ScanResult scan = scanWith({selected(caches), selected(support)});
    ASSERT_EQ(RemovalFlow::refusal(scan, {}, mac.locations()), std::nullopt);

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services());

    // The bundle goes with its folder and is not listed apart; plannedCount is 2, and plannedSize
    // leaves out the bundle's 2,000,000 bytes.
    EXPECT_THAT(outcome.movedURLs, ElementsAre(caches, support));
    EXPECT_THAT(outcome.failureLines(), IsEmpty());
    EXPECT_TRUE(outcome.isBundleMoved);
    EXPECT_FALSE(outcome.scan.appBundleSelected);
    EXPECT_EQ(outcome.plannedCount, 2u);
    EXPECT_EQ(outcome.plannedSize, 2 * itemSize);
    EXPECT_EQ(outcome.movedCount(), 2u);
    EXPECT_EQ(outcome.movedSize, 2 * itemSize);
    EXPECT_EQ(test::readFile(trash() / "Tern/Tern.app/Contents/MacOS/Tern"), "inner");
    EXPECT_FALSE(fs::exists(support));
}

// Only the support folder fails, with EBUSY, so the bundle must move on its own.
TEST_F(BundleInsideALeftoverTest, MovesOnItsOwnWhenTheLeftoverDidNot) {
    RemovalServices failing = services();
    failing.trash = [&, real = failing.trash](const fs::path& url) {
        if (url == support)
            return failingWith(PlatformError::writing(url, EBUSY))(url);
        return real(url);
    };

    const RemovalOutcome outcome =
        RemovalFlow::moveSelected(scanWith({selected(caches), selected(support)}), failing);

    // The inner bundle moves after the cache, and the failed folder keeps its data.
    EXPECT_THAT(outcome.movedURLs, ElementsAre(caches, inner));
    EXPECT_EQ(outcome.failureLines().size(), 1u);
    EXPECT_TRUE(outcome.isBundleMoved);
    EXPECT_EQ(test::readFile(trash() / "Tern.app/Contents/MacOS/Tern"), "inner");
    EXPECT_EQ(test::readFile(support / "data"), "data");
}

// A kept bundle inside a selected folder is refused; unselecting the folder lifts the refusal.
TEST_F(BundleInsideALeftoverTest, AKeptBundleRefusesTheRemovalOfTheLeftoverHoldingIt) {
    const ScanResult keep = scanWith({selected(caches), selected(support)}, false);
    EXPECT_EQ(RemovalFlow::refusal(keep, {}, mac.locations()),
              (RemovalRefusal{RemovalRefusal::Reason::bundleInsideLeftover,
                              "Tern.app lies inside Tern, which is selected: moving it would "
                              "move the application too."}));

    SelectableItem kept = selected(support);
    kept.isSelected = false;
    const ScanResult both = scanWith({selected(caches), kept}, false);
    EXPECT_EQ(RemovalFlow::refusal(both, {}, mac.locations()), std::nullopt);
}

TEST_F(RemovalFlowTest, AnItemListedTwiceMovesOnceAndLeavesWithBothEntries) {
    const fs::path caches = mac.file("~/Library/Caches/com.example.tern", "cache");
    SelectableItem unselected = selected(caches);
    unselected.isSelected = false;
    // The same path is listed three times, the middle row unselected.
    const ScanResult scan = scanWith({selected(caches), unselected, selected(caches)}, false);

    const RemovalOutcome outcome = RemovalFlow::moveSelected(scan, services());

    EXPECT_THAT(outcome.movedURLs, ElementsAre(caches));
    EXPECT_THAT(outcome.failureLines(), IsEmpty());
    // Every row of the moved path is dropped, the unselected duplicate too.
    EXPECT_THAT(outcome.scan.items, IsEmpty());
}

// Runs startupLeftoverNote with a fixed uid of 501 and counts how often the dump is read.
class StartupLeftoverNoteTest : public RemovalFlowTest {
protected:
    std::optional<std::string> noteFor(const std::optional<std::string>& dump,
                                       bool helperEnabled = true) {
        RemovalServices reading = services(helperEnabled);
        reading.uid = 501;
        // The dump is captured by reference; it outlives the call, which returns within noteFor.
        reading.readBackgroundItems = [&] {
            ++reads;
            return dump;
        };
        return RemovalFlow::startupLeftoverNote("com.example.Tern", reading);
    }

    // Unloads use the test process's own uid, not the 501 set on the services.
    std::string bootouts(std::initializer_list<const char*> labels) const {
        std::string calls;
        for (const char* label : labels)
            calls += "bootout\ngui/" + std::to_string(::getuid()) + "/" + label + "\n--\n";
        return calls;
    }

    int reads = 0;
};

// The records given are in UID 501's section; the section for UID 502 that follows holds an entry
// of the application, which must be ignored.
std::string dumpWith(const std::string& records) {
    return "Records for UID 501 : Someone\n" + records +
           "Records for UID 502 : Someone else\n"
           " #1:\n UUID: 9\n Name: Tern\n Type: app\n Identifier: 2.com.example.tern\n";
}

TEST_F(StartupLeftoverNoteTest, AnEntryOfTheApplicationInAnyLetterCaseIsNotedAndUnloaded) {
    const std::string note =
        "Its startup-item entry stays in System Settings \u2014 the switch is under Login Items.";
    // The app's entry matches after the number in any letter case; com.example.terminal does not
    // match; the Helper entry extends the identifier; the agent matches through its Parent
    // Identifier.
    const auto dump = dumpWith(" #1:\n UUID: 1\n Name: Tern\n Type: app\n"
                               " Identifier: 16.COM.EXAMPLE.TERN\n"
                               " #2:\n UUID: 2\n Name: Other\n Type: app\n"
                               " Identifier: 2.com.example.terminal\n"
                               " #3:\n UUID: 3\n Name: Helper\n Type: login item\n"
                               " Identifier: 4.com.example.tern.Helper\n"
                               " #4:\n UUID: 4\n Name: Agent\n Type: agent\n"
                               " Identifier: 8.com.vendor.agent\n"
                               " Parent Identifier: 2.com.example.tern\n");
    EXPECT_EQ(noteFor(dump), note);
    // Each matching record is unloaded by its identifier with the number before the full stop
    // removed, in the dump's order.
    EXPECT_EQ(launchctl.calls(),
              bootouts({"COM.EXAMPLE.TERN", "com.example.tern.Helper", "com.vendor.agent"}));
}

TEST_F(StartupLeftoverNoteTest, NothingIsNotedOrUnloadedWithoutAnEntryOfTheApplication) {
    struct Case {
        const char* what;
        std::optional<std::string> dump;
        bool helperEnabled;
        int reads;
    };
    // A disabled daemon means no read; a missing dump is read once; ternary, an identifier without
    // a number and the parent 2.com.example do not match; an entry only under UID 502 is ignored.
    const std::vector<Case> cases = {
        {"helper not enabled",
         dumpWith(" #1:\n UUID: 1\n Name: T\n Identifier: 2.com.example.tern\n"), false, 0},
        {"no dump", std::nullopt, true, 1},
        {"another application",
         dumpWith(
             " #1:\n UUID: 1\n Name: T\n Identifier: 2.com.example.ternary\n"
             " #2:\n UUID: 2\n Name: T\n Identifier: com.example.tern\n"
             " #3:\n UUID: 3\n Name: T\n Identifier: 2.x\n Parent Identifier: 2.com.example\n"),
         true, 1},
        {"only in another user's section", dumpWith(""), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reads = 0;
        EXPECT_EQ(noteFor(c.dump, c.helperEnabled), std::nullopt);
        EXPECT_EQ(reads, c.reads);
    }
    // None of the cases unloaded anything.
    EXPECT_EQ(launchctl.calls(), "");
}

} // namespace
} // namespace dustwick
