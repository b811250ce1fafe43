// SPDX-License-Identifier: MIT
#include "Scan/LeftoverScanner.h"

#include "Protocol/HelperProtocol.h"
#include "Support/FakeLaunchctl.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using enum Confidence;
using test::FakeLaunchctl;
using test::MacTree;
using testing::ElementsAre;
using testing::IsEmpty;

const AppIdentity editor{"com.acme.editor", "Acme Editor", {}};

// A scan of the current user's twenty roots, with what it reported.
struct Scan {
    std::vector<LeftoverItem> items;
    std::vector<std::string> reports; // "path code", paths relative to the fixture

    // The confidence of the item at `url`, nothing when it was not found.
    std::optional<Confidence> confidenceOf(const fs::path& url) const {
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const LeftoverItem& item) { return item.url == url; });
        if (found == items.end())
            return std::nullopt;
        return found->confidence;
    }

    // One line per item ("confidence path [size]") and per report.
    std::string text(const MacTree& mac) const {
        static constexpr const char* names[] = {"low", "medium", "high", "certain"};
        std::ostringstream out;
        for (const LeftoverItem& item : items) {
            out << names[rawValue(item.confidence)] << ' '
                << item.url.lexically_relative(mac.fixtureFolder()).string();
            if (item.sizeBytes)
                out << ' ' << *item.sizeBytes;
            out << '\n';
        }
        // Reports come in listing order, which the file system decides.
        std::vector<std::string> sorted = reports;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& report : sorted)
            out << "error " << report << '\n';
        return out.str();
    }
};

Scan scan(const MacTree& mac, const LeftoverScanner& scanner, const AppIdentity& target,
          const std::vector<AppIdentity>& installed, bool computeSizes = false) {
    Scan result;
    result.items = scanner
                       .scan(target, installed, computeSizes,
                             [&](const fs::path& path, const PlatformError& error) {
                                 result.reports.push_back(
                                     path.lexically_relative(mac.fixtureFolder()).string() + " " +
                                     std::to_string(error.code));
                             })
                       .value();
    return result;
}

// The scan of the tree's roots.
Scan scan(const MacTree& mac, const AppIdentity& target, const std::vector<AppIdentity>& installed,
          bool computeSizes = false, const fs::path& launchctl = "/nonexistent/launchctl") {
    Locations locations = mac.locations();
    locations.launchctl = launchctl;
    return scan(mac, LeftoverScanner::forCurrentUser(locations), target, installed, computeSizes);
}

// The typical entries of an application and what becomes of each, all in
// one tree and one scan.
TEST(LeftoverScanner, FindsTheTypicalLeftoversOfAnApplication) {
    MacTree mac;
    const AppIdentity beta{"com.acme.editor.beta", "Acme Editor Beta", {}};
    struct Row {
        const char* path;
        bool isFolder;
        std::optional<Confidence> expected;
    };
    const std::vector<Row> rows = {
        {"~/Library/Preferences/com.acme.editor.plist", false, certain},
        {"~/Library/Containers/com.acme.editor", true, certain},
        {"~/Library/Caches/com.acme.editor.ShipIt", true, high},
        {"~/Library/Preferences/ByHost/com.acme.editor.0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.plist",
         false, low},
        {"~/Library/Group Containers/ABCDE12345.com.acme.editor", true, low},
        {"~/Library/Application Support/Acme Editor", true, medium},
        {"~/Library/Application Support/Acme/Editor", true, medium},
        // The vendor folder itself is never an item.
        {"~/Library/Application Support/Acme", true, std::nullopt},
        // Claimed by the installed application com.acme.editor.beta.
        {"~/Library/Preferences/com.acme.editor.beta.plist", false, std::nullopt},
    };
    for (const Row& row : rows) {
        if (row.isFolder)
            mac.folder(row.path);
        else
            mac.file(row.path, 4096);
    }

    const Scan result = scan(mac, editor, {editor, beta});

    for (const Row& row : rows)
        EXPECT_EQ(result.confidenceOf(mac.real(row.path)), row.expected) << row.path;
    const auto found = std::count_if(rows.begin(), rows.end(),
                                     [](const Row& row) { return row.expected.has_value(); });
    EXPECT_EQ(result.items.size(), static_cast<std::size_t>(found)) << result.text(mac);
    EXPECT_THAT(result.reports, IsEmpty());
    for (const LeftoverItem& item : result.items) {
        EXPECT_EQ(item.sizeBytes, std::nullopt);
        EXPECT_EQ(item.launchAgent, std::nullopt);
    }
}

// The support folder holds the record of removals that the user may still
// undo: not even a removal of this application itself may take it.
TEST(LeftoverScanner, NeverOffersTheApplicationsOwnFolder) {
    MacTree mac;
    const AppIdentity own{"dev.fenmoor.dustwick", "Dustwick", {}};
    mac.folder("~/Library/Application Support/dev.fenmoor.dustwick/Removals");
    mac.folder("~/Library/Caches/dev.fenmoor.dustwick");
    const fs::path preferences = mac.file("~/Library/Preferences/dev.fenmoor.dustwick.plist", 4096);

    const Scan result = scan(mac, own, {own});

    ASSERT_EQ(result.items.size(), 1u) << result.text(mac);
    EXPECT_EQ(result.items.front().url, preferences);
}

TEST(LeftoverScanner, ItemsAreOrderedByConfidenceThenPath) {
    MacTree mac;
    // Homes on a Mac lie in /Users, so the system's items sort first there.
    Locations locations = mac.locations();
    locations.home = mac.real("/Users/a");
    for (const char* path :
         {"/Users/a/Library/Preferences/com.acme.editor.plist",
          "/Library/Preferences/com.acme.editor.plist",
          "/Users/a/Library/Logs/com.acme.editor.beta",
          "/Users/a/Library/Caches/com.acme.editor.helper", "/Users/a/Library/Caches/Acme Editor",
          "/Library/Caches/com.acme.editor.agent",
          "/Users/a/Library/Application Support/ACME EDITOR",
          "/Users/a/Library/Containers/com.acme.editor"})
        mac.folder(path);

    const Scan result = scan(mac, LeftoverScanner::forCurrentUser(locations), editor, {editor});

    EXPECT_EQ(result.text(mac), "certain root/Library/Preferences/com.acme.editor.plist\n"
                                "certain root/Users/a/Library/Containers/com.acme.editor\n"
                                "certain root/Users/a/Library/Preferences/com.acme.editor.plist\n"
                                "high root/Library/Caches/com.acme.editor.agent\n"
                                "high root/Users/a/Library/Caches/com.acme.editor.helper\n"
                                "medium root/Users/a/Library/Application Support/ACME EDITOR\n"
                                "medium root/Users/a/Library/Caches/Acme Editor\n"
                                "low root/Users/a/Library/Logs/com.acme.editor.beta\n");
}

// Paths order as the platform's strings do, by code point after NFC: a name
// written decomposed sorts where its composed spelling would, not by its
// bytes ("e" before every non-ASCII byte).
TEST(LeftoverScanner, PathsOrderByTheirComposedForms) {
    MacTree mac;
    const AppIdentity editeur{"com.acme.\u00e9diteur", "Acme \u00c9diteur", {}};
    mac.folder("~/Library/Caches/com.acme.e\u0301diteur.helper");
    mac.folder("~/Library/Caches/com.acme.\u00e9diteur.agent");
    mac.folder("~/Library/Caches/com.acme.\u00e9diteur.web");

    EXPECT_EQ(scan(mac, editeur, {editeur}).text(mac),
              "high home/Library/Caches/com.acme.\u00e9diteur.agent\n"
              "high home/Library/Caches/com.acme.e\u0301diteur.helper\n"
              "high home/Library/Caches/com.acme.\u00e9diteur.web\n");
}

TEST(LeftoverScanner, RivalsClaimWhatTheirLongerIdentifierOrTheirNameOwns) {
    MacTree mac;
    mac.file("~/Library/Preferences/com.acme.editor.helper.plist", 4096);
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);
    mac.folder("~/Library/Group Containers/ABCDE12345.com.acme.editor.helper");
    mac.folder("~/Library/Group Containers/group.com.acme.editor");
    // Two applications named Notes.
    mac.folder("~/Library/Application Support/Notes");
    mac.file("~/Library/Preferences/com.acme.notes.plist", 4096);
    mac.file("~/Library/Preferences/org.other.notes.plist", 4096);
    // Inside the vendor folder: a keyed child, and a child another
    // application is named after.
    mac.file("~/Library/Caches/Acme/com.acme.editor.plist", 4096);
    mac.folder("~/Library/Caches/Acme/Editor");
    mac.folder("~/Library/Logs/Acme/Editor");

    const AppIdentity helper{"com.acme.editor.helper", "Acme Editor Helper", {}};
    const AppIdentity shorter{"com.acme", "Acme", {}};
    const AppIdentity notes{"com.acme.notes", "Notes", {}};
    const AppIdentity otherNotes{"org.other.notes", "Notes", {}};
    const AppIdentity plainEditor{"org.plain.editor", "Editor", {}};

    // Without rivals, the helper's files are the editor's.
    EXPECT_EQ(scan(mac, editor, {editor})
                  .confidenceOf(mac.real("~/Library/Preferences/com.acme.editor.helper.plist")),
              high);

    // A group container's whole name is what a rival's identifier must key:
    // behind a team identifier it never does.
    const Scan withRivals = scan(mac, editor, {shorter, editor, helper, plainEditor});
    EXPECT_EQ(withRivals.text(mac),
              "certain home/Library/Caches/Acme/com.acme.editor.plist\n"
              "certain home/Library/Preferences/com.acme.editor.plist\n"
              "low home/Library/Group Containers/ABCDE12345.com.acme.editor.helper\n"
              "low home/Library/Group Containers/group.com.acme.editor\n");

    // Each Notes application keeps its keyed files, and neither gets the
    // shared folder.
    for (const AppIdentity& target : {notes, otherNotes}) {
        const Scan result = scan(mac, target, {notes, otherNotes});
        ASSERT_EQ(result.items.size(), 1u) << result.text(mac);
        EXPECT_EQ(result.items[0].url,
                  mac.real("~/Library/Preferences/" + target.bundleID + ".plist"));
    }
}

TEST(LeftoverScanner, VendorFoldersAreOpenedOnlyForAThreePieceIdentifierWhoseTokenIsTheirName) {
    MacTree mac;
    mac.folder("~/Library/Application Support/Acme/Editor");
    mac.folder("~/Library/Application Support/AcmeCorp/Editor");
    mac.folder("~/Library/Application Support/acme-corp/Editor");
    mac.folder("~/Library/Logs/Acme/Studio");
    // Not opened: Preferences is no vendor kind, a file is no folder, and
    // neither is a link to one.
    mac.folder("~/Library/Preferences/Acme/Editor");
    mac.file("~/Library/Caches/acme", 4096);
    mac.folder("/elsewhere/Editor");
    mac.link("/Library/Caches/ACME", "/elsewhere");

    const auto found = [&](const AppIdentity& target) {
        std::vector<std::string> urls;
        for (const LeftoverItem& item : scan(mac, target, {target}).items)
            urls.push_back(item.url.lexically_relative(mac.home()).string());
        return urls;
    };
    EXPECT_THAT(found(editor), ElementsAre("Library/Application Support/Acme/Editor"));
    EXPECT_THAT(found({"acme.editor", "Acme Editor", {}}), IsEmpty());
    EXPECT_THAT(found({"com.acme-corp.editor", "AcmeCorp Editor", {}}), IsEmpty());
    EXPECT_THAT(found({"com.acme.studio", "Studio", {"Acme Studio"}}),
                ElementsAre("Library/Logs/Acme/Studio"));
}

TEST(LeftoverScanner, LaunchAgentsGetTheirLabelAndStateButLaunchDaemonsDoNot) {
    MacTree mac;
    const FakeLaunchctl launchctl(mac);
    mac.launchAgent("/Library/LaunchAgents/com.acme.editor.plist",
                    {.label = "com.acme.editor.loaded"});
    mac.launchAgent("~/Library/LaunchAgents/com.acme.editor.helper.plist",
                    {.label = "com.acme.editor.helper"});
    mac.launchAgent("~/Library/LaunchAgents/com.acme.editor.updater.plist",
                    {.program = "/opt/acme/updater"});
    mac.launchDaemon("/Library/LaunchDaemons/com.acme.editor.plist",
                     {.label = "com.acme.editor.loaded"});

    const Scan result = scan(mac, editor, {editor}, false, launchctl.tool());

    ASSERT_EQ(result.items.size(), 4u) << result.text(mac);
    const auto agentOf = [&](const char* path) {
        for (const LeftoverItem& item : result.items) {
            if (item.url == mac.real(path))
                return item.launchAgent;
        }
        ADD_FAILURE() << path << " not found";
        return std::optional<LaunchAgentInfo>();
    };
    EXPECT_EQ(agentOf("/Library/LaunchAgents/com.acme.editor.plist"),
              (LaunchAgentInfo{"com.acme.editor.loaded", true}));
    EXPECT_EQ(agentOf("~/Library/LaunchAgents/com.acme.editor.helper.plist"),
              (LaunchAgentInfo{"com.acme.editor.helper", false}));
    EXPECT_EQ(agentOf("~/Library/LaunchAgents/com.acme.editor.updater.plist"), std::nullopt);
    EXPECT_EQ(agentOf("/Library/LaunchDaemons/com.acme.editor.plist"), std::nullopt);
    // launchctl was asked about the two labelled agents only.
    const std::string calls = launchctl.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 6) << calls;
}

TEST(LeftoverScanner, SizesAreMeasuredOnlyWhenAsked) {
    MacTree mac;
    mac.file("~/Library/Caches/com.acme.editor/a", 8192);
    mac.file("~/Library/Caches/com.acme.editor/b/c", 4096);
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);

    EXPECT_EQ(scan(mac, editor, {editor}, true).text(mac),
              "certain home/Library/Caches/com.acme.editor 12288\n"
              "certain home/Library/Preferences/com.acme.editor.plist 4096\n");
    EXPECT_EQ(scan(mac, editor, {editor}, false).text(mac),
              "certain home/Library/Caches/com.acme.editor\n"
              "certain home/Library/Preferences/com.acme.editor.plist\n");
}

// Missing roots are silent; what exists but cannot be read is reported once
// and skipped, as the unprivileged user.
TEST(LeftoverScanner, UnreadableRootsAndFoldersAreReportedOnceAndSkipped) {
    MacTree mac;
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);
    mac.folder("~/Library/WebKit/com.acme.editor");
    mac.folder("~/Library/Caches/Acme/Editor");
    mac.file("~/Library/Caches/com.acme.editor/readable", 4096);
    mac.file("~/Library/Caches/com.acme.editor/closed/secret", 4096);
    mac.file("~/Library/Containers/com.acme.editor/secret", 4096);
    for (const char* closed :
         {"~/Library/WebKit", "~/Library/Caches/Acme", "~/Library/Caches/com.acme.editor/closed",
          "~/Library/Containers/com.acme.editor"})
        test::closeToUnprivilegedUser(mac.real(closed), fs::perms(0700));

    const std::string answer =
        test::runAsUnprivilegedUser([&] { return scan(mac, editor, {editor}, true).text(mac); });
    const std::string withoutSizes =
        test::runAsUnprivilegedUser([&] { return scan(mac, editor, {editor}, false).text(mac); });

    // The unmeasurable container stays, without a size.
    EXPECT_EQ(answer, "certain home/Library/Caches/com.acme.editor 4096\n"
                      "certain home/Library/Containers/com.acme.editor\n"
                      "certain home/Library/Preferences/com.acme.editor.plist 4096\n"
                      "error home/Library/Caches/Acme 257\n"
                      "error home/Library/Caches/com.acme.editor/closed 257\n"
                      "error home/Library/Containers/com.acme.editor 256\n"
                      "error home/Library/WebKit 257\n");
    // Without sizes nothing is measured, so only the listings can fail.
    EXPECT_EQ(withoutSizes, "certain home/Library/Caches/com.acme.editor\n"
                            "certain home/Library/Containers/com.acme.editor\n"
                            "certain home/Library/Preferences/com.acme.editor.plist\n"
                            "error home/Library/Caches/Acme 257\n"
                            "error home/Library/WebKit 257\n");
}

// Progress counts every entry listed, a vendor folder's children included,
// and every item below a measured one; a stop ends the scan at the next of
// them, whether it comes while the roots are listed or while an item is
// measured.
TEST(LeftoverScanner, ProgressCountsWhatIsVisitedAndAStopEndsTheScan) {
    MacTree mac;
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);
    for (int i = 0; i < 100; ++i)
        mac.file("~/Library/Caches/com.acme.editor/c" + std::to_string(i), 4096);
    mac.folder("~/Library/Application Support/Acme/Editor");
    mac.file("~/Library/Logs/unrelated.log", 4096);
    Locations locations = mac.locations();
    locations.launchctl = "/nonexistent/launchctl";
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);

    struct Case {
        bool computeSizes;
        std::int64_t items;
    };
    // Five entries: the plist, the cache, the vendor folder and its one
    // child, the log; measuring the cache visits its hundred files.
    for (const Case& c : {Case{false, 5}, Case{true, 105}}) {
        std::int64_t total = 0;
        const auto items = scanner.scan(editor, {editor}, c.computeSizes, {},
                                        {.progress = [&](std::int64_t n) { total += n; }});
        ASSERT_TRUE(items);
        EXPECT_EQ(items->size(), 3u);
        EXPECT_EQ(total, c.items) << c.computeSizes;
    }

    // Entries come one at a time; the cache's measurement reports in steps
    // of a few dozen items while it walks.
    struct Stop {
        const char* when;
        std::function<bool(std::int64_t step)> now; // none: before the scan starts
    };
    const std::vector<Stop> stops = {
        {"before the scan starts", nullptr},
        {"at the first entry", [](std::int64_t) { return true; }},
        {"inside a measurement", [](std::int64_t step) { return step > 1; }},
    };
    for (const Stop& stop : stops) {
        std::stop_source source;
        if (!stop.now)
            source.request_stop();
        const auto items =
            scanner.scan(editor, {editor}, true, {},
                         {.stop = source.get_token(), .progress = [&](std::int64_t step) {
                              if (stop.now && stop.now(step))
                                  source.request_stop();
                          }});
        ASSERT_FALSE(items) << stop.when;
        EXPECT_EQ(items.error(), Stopped{});
    }
}

TEST(LeftoverScanner, ScansOnSeveralThreadsAtOnceAnswerAsScansOneAfterAnother) {
    // The window's pools scan side by side with one scanner: nothing of one
    // scan may leak into another.
    MacTree mac;
    const std::vector<AppIdentity> apps = {
        editor,
        {"com.acme.notes", "Acme Notes", {}},
        {"org.loom.player", "Loom Player", {"Loom"}},
        {"io.quill.writer", "Quill", {}},
    };
    for (const AppIdentity& app : apps) {
        mac.file("~/Library/Preferences/" + app.bundleID + ".plist", 4096);
        for (int i = 0; i < 40; ++i)
            mac.file("~/Library/Caches/" + app.bundleID + "/c" + std::to_string(i), 4096);
        mac.folder("~/Library/Application Support/" + app.name);
        mac.file("/Library/Caches/" + app.bundleID + "/data", 8192);
    }
    Locations locations = mac.locations();
    locations.launchctl = "/nonexistent/launchctl";
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    const ScanOptions options{.threads = 2};
    const auto scanOf = [&](const AppIdentity& app) {
        return scanner.scan(app, apps, true, {}, options).value();
    };

    std::vector<std::vector<LeftoverItem>> expected;
    for (const AppIdentity& app : apps) {
        expected.push_back(scanOf(app));
        // The plist, both caches and the Application Support folder.
        EXPECT_EQ(expected.back().size(), 4u) << app.bundleID;
    }

    constexpr int rounds = 3;
    std::vector<std::vector<LeftoverItem>> answers(apps.size() * rounds);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < answers.size(); ++i)
            threads.emplace_back([&, i] { answers[i] = scanOf(apps[i % apps.size()]); });
    }
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], expected[i % apps.size()]) << apps[i % apps.size()].bundleID;
}

TEST(LeftoverScanner, ARootThatIsAFileIsReported) {
    MacTree mac;
    mac.file("~/Library/Logs", 4096);
    EXPECT_EQ(scan(mac, editor, {editor}).text(mac), "error home/Library/Logs 256\n");
}

TEST(LeftoverScanner, ForCurrentUserSearchesTheHomeFoldersRootsThenTheSystems) {
    MacTree mac;
    Locations locations = mac.locations();
    locations.launchctl = mac.real("/usr/local/bin/launchctl");
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    const auto& roots = scanner.roots();
    ASSERT_EQ(roots.size(), 20u);
    EXPECT_EQ(roots[0], (SearchRoot{LeftoverKind::applicationSupport,
                                    mac.real("~/Library/Application Support")}));
    EXPECT_EQ(roots[13].kind, LeftoverKind::recentDocuments);
    EXPECT_EQ(roots[14], (SearchRoot{LeftoverKind::applicationSupport,
                                     mac.real("/Library/Application Support")}));
    EXPECT_EQ(roots[19], (SearchRoot{LeftoverKind::privilegedHelpers,
                                     mac.real("/Library/PrivilegedHelperTools")}));
    EXPECT_EQ(scanner.launchctlTool(), locations.launchctl);
}

// The daemon moves only the direct children of its allowed Library folders:
// a system root searched outside them would offer items that could never be
// removed.
TEST(LeftoverScanner, EverySystemRootItSearchesIsOneTheDaemonMovesFrom) {
    const Locations locations{.home = "/Users/a"};
    std::set<fs::path> allowed;
    for (const std::string_view root : HelperConstants::allowedLibraryRoots)
        allowed.insert(fs::path(root));

    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    std::size_t systemRoots = 0;
    for (const SearchRoot& root : scanner.roots()) {
        if (root.url.native().starts_with("/Users/a/"))
            continue;
        ++systemRoots;
        EXPECT_TRUE(allowed.contains(root.url)) << root.url;
    }
    EXPECT_EQ(systemRoots, 6u);
}

} // namespace
} // namespace dustwick
