// SPDX-License-Identifier: MIT
// `remove`, run end to end on fixture Macs: the plan, the question on a
// terminal, the selection options and their misuse, the refusals, the exit
// statuses, and the moves compared with the library's own removal of the
// same Mac. After every run the disk is checked: what must stay stayed, and
// what moved lies in the fixture's Trash.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/RemovalFlow.h"
#include "Scan/AppFootprint.h"
#include "Scan/FileSize.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Support/FakeLaunchctl.h"
#include "Support/HelperDaemonProcess.h"
#include "Support/ScopedEnvironment.h"
#include "Support/StandInAuthority.h"
#include "Support/StartedProgram.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

constexpr const char* target = "com.example.tern";

// Tern's items, as tree paths.
constexpr const char* bundle = "/Applications/Tern.app";
constexpr const char* preferences = "~/Library/Preferences/com.example.tern.plist";
constexpr const char* caches = "~/Library/Caches/com.example.tern";
constexpr const char* support = "~/Library/Application Support/Tern";
constexpr const char* agent = "~/Library/LaunchAgents/com.example.tern.helper.loaded.plist";
constexpr const char* byHost = "~/Library/Preferences/ByHost/com.example.tern.0A1B2C.plist";
// What the scan starts with selected: everything of Tern's but the
// low-confidence ByHost file.
const std::set<std::string> preselected{bundle, preferences, caches, support, agent};
const std::set<std::string> everything{bundle, preferences, caches, support, agent, byHost};
// A rival's, which no removal of Tern may touch.
constexpr const char* rivalBundle = "/Applications/Tern Beta.app";
constexpr const char* rivalPreferences = "~/Library/Preferences/com.example.tern.beta.plist";

// The Mac every case starts from: Tern, with leftovers of every confidence
// and a loaded launch agent of its own, beside a rival whose longer
// identifier claims its own files.
void populate(test::MacTree& mac) {
    mac.app(bundle, {.bundleID = "com.example.tern", .name = "Tern", .version = "2.0"});
    mac.file("/Applications/Tern.app/Contents/MacOS/Tern", 8192);
    mac.plist(preferences, test::PlistEntries{{"a", 1}});
    mac.file(std::string(caches) + "/cache.db", 16384);
    mac.file(std::string(support) + "/data", 12288);
    mac.plist(byHost, test::PlistEntries{});
    // The fake launchctl counts a job whose label holds "loaded" as loaded.
    mac.launchAgent(agent, {.label = "com.example.tern.helper.loaded",
                            .program = mac.real(std::string(bundle) + "/Contents/MacOS/Tern")});
    mac.app(rivalBundle, {.bundleID = "com.example.tern.beta"});
    mac.plist(rivalPreferences, test::PlistEntries{});
}

class RemoveCommandTest : public testing::Test {
protected:
    void SetUp() override {
        populate(mac);
        environment.set("DUSTWICK_LAUNCHCTL", launchctl.tool().string());
        // Never the machine's daemon: nothing answers here.
        environment.set("DUSTWICK_HELPER_SOCKET", (mac.fixtureFolder() / "none.socket").string());
    }

    std::string real(const std::string& treePath) const { return mac.real(treePath).string(); }

    // `arguments` with every tree path ("~/…", "/…") made real.
    std::vector<std::string> realArguments(std::vector<std::string> arguments) const {
        for (auto& argument : arguments) {
            if (argument.starts_with("~/") || argument.starts_with('/'))
                argument = real(argument);
        }
        return arguments;
    }

    // `message` with every quoted tree path made real.
    std::string realMessage(std::string message) const {
        const std::pair<std::string, std::string> replacements[] = {
            {"'~/", "'" + mac.home().string() + "/"},
            {"'/Applications", "'" + real("/Applications")}};
        for (const auto& [treeText, realText] : replacements) {
            for (auto found = message.find(treeText); found != std::string::npos;
                 found = message.find(treeText, found + realText.size()))
                message.replace(found, treeText.size(), realText);
        }
        return message;
    }

    // The names in the Trash, in any order.
    std::vector<std::string> trashed() const {
        std::vector<std::string> names;
        if (fs::exists(mac.locations().trashFolder()))
            for (const auto& entry : fs::directory_iterator(mac.locations().trashFolder()))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // Exactly `moved` (tree paths) left its place for the Trash; every other
    // item of Tern's and the rival's is where it was.
    void expectMoved(const std::set<std::string>& moved) const {
        std::vector<std::string> names;
        for (const std::string& item : moved)
            names.push_back(mac.real(item).filename().string());
        EXPECT_THAT(trashed(), UnorderedElementsAreArray(names));
        std::set<std::string> all = everything;
        all.insert({rivalBundle, rivalPreferences});
        for (const std::string& item : all)
            EXPECT_EQ(fs::exists(mac.real(item)), !moved.contains(item)) << item;
    }

    // What `scan TARGET` prints: the plan of a removal without options.
    std::string scanText() const {
        const auto scan = runCli({"scan", target});
        EXPECT_EQ(scan.exitStatus, 0) << scan.err;
        return scan.out;
    }

    // The planned size of a removal of `selected` (tree paths), from the
    // sizes `scan` reports.
    std::int64_t plannedSize(const std::set<std::string>& selected) const {
        const auto scan = runCli({"--json", "scan", target}).json();
        std::int64_t size =
            selected.contains(bundle) ? scan.at("bundleSize").get<std::int64_t>() : 0;
        for (const auto& item : scan.at("items")) {
            for (const std::string& path : selected) {
                if (item.at("path") == real(path))
                    size += item.at("sizeBytes").get<std::int64_t>();
            }
        }
        return size;
    }

    // The daemon's test variant answering on a socket in the fixture, as
    // root, for the unprivileged user, one of its administrators, with its
    // stand-in authority answering `answer`; nothing when it does not listen.
    std::unique_ptr<test::HelperDaemonProcess> startHelper(test::StandInAuthority::Answer answer) {
        for (const std::string_view root : HelperConstants::allowedLibraryRoots)
            mac.folder(root);
        mac.folder("~/.Trash");
        test::makeReachable(mac.fixtureFolder());
        test::giveToUnprivilegedUser(mac.home());
        test::giveToUnprivilegedUser(launchctl.tool().parent_path());
        const fs::path tool = mac.fixtureFolder() / "sfltool";
        std::ofstream(tool) << "#!/bin/sh\n"
                               "printf 'Records for UID "
                            << test::unprivilegedUserID
                            << " : X\\n'\n"
                               "printf ' #1:\\n UUID: 1\\n Name: Tern\\n Type: app\\n"
                               " Identifier: 2.com.example.tern\\n'\n";
        fs::permissions(tool, fs::perms::owner_all);
        const fs::path socket = mac.fixtureFolder() / "helper.socket";
        std::vector<std::string> daemonArguments = {
            "--socket",
            socket.string(),
            "--allow-client",
            DUSTWICK_CLI,
            "--applications",
            real("/Applications"),
            "--home",
            std::to_string(test::unprivilegedUserID) + "=" + mac.home().string(),
            "--administrator",
            std::to_string(test::unprivilegedUserID),
            "--background-tool",
            tool.string(),
        };
        for (const std::string_view root : HelperConstants::allowedLibraryRoots)
            daemonArguments.insert(daemonArguments.end(),
                                   {"--library-root", mac.real(root).string()});
        auto daemon = std::make_unique<test::HelperDaemonProcess>(DUSTWICK_TEST_HELPER,
                                                                  daemonArguments, answer);
        if (!daemon->waitUntilListening(socket))
            return nullptr;
        environment.set("DUSTWICK_HELPER_SOCKET", socket.string());
        return daemon;
    }

    CliMacTree mac;
    test::FakeLaunchctl launchctl{mac};
    test::ScopedEnvironment environment;
};

TEST_F(RemoveCommandTest, printsThePlanAsScanDoesThenMovesItAndSaysSo) {
    const std::string plan = scanText();
    const auto size = FileSize::format(plannedSize(preselected));

    const auto result = runCli({"remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.err, IsEmpty());
    EXPECT_EQ(result.out, plan + "Tern moved to the Trash — 5 items, " + size +
                              ". Restore anytime from the Trash.\n");
    expectMoved(preselected);
    // The application's own loaded agent was stopped before its file moved.
    EXPECT_THAT(launchctl.calls(), HasSubstr("bootout\ngui/" + std::to_string(::getuid()) +
                                             "/com.example.tern.helper.loaded\n"));
}

TEST_F(RemoveCommandTest, aDryRunPrintsThePlanAndMovesNothing) {
    const std::string plan = scanText();

    const auto text = runCli({"remove", target, "--dry-run"});
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_EQ(text.out, plan + "Dry run: nothing moved.\n");
    EXPECT_THAT(text.err, IsEmpty());

    const auto document = runCli({"--json", "remove", target, "--dry-run", "--all"});
    EXPECT_EQ(document.exitStatus, 0) << document.err;
    EXPECT_EQ(document.json(), (json{{"app",
                                      {{"bundleID", "com.example.tern"},
                                       {"name", "Tern"},
                                       {"altNames", json::array()},
                                       {"path", real(bundle)},
                                       {"version", "2.0"}}},
                                     {"plannedCount", 6},
                                     {"plannedSize", plannedSize(everything)},
                                     {"dryRun", true},
                                     {"moved", json::array()},
                                     {"failures", json::array()},
                                     {"bundleMoved", false},
                                     {"needsAppManagement", false},
                                     {"needsHelper", false},
                                     {"note", nullptr}}));
    expectMoved({});
}

TEST_F(RemoveCommandTest, withoutATerminalNothingMovesUnlessYesIsGiven) {
    // Standard input from the null device, and from a pipe that says yes:
    // neither is somebody at a terminal.
    for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("y\n")}) {
        const auto result = runCli({"remove", target}, {.input = input});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err, "dustwick-cli: remove: nothing moved: standard input is no "
                              "terminal to ask on; --yes moves without asking\n");
    }
    expectMoved({});
}

TEST_F(RemoveCommandTest, aKeptBundleIsUnmarkedInThePlanAndWhatMovedIsCounted) {
    const auto result = runCli({"remove", target, "--keep-app", "--yes"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.out, testing::ContainsRegex("\nApplication\n  \\[ \\]  /"));
    EXPECT_THAT(result.out, HasSubstr("\nSelected: 4 items · "));
    EXPECT_THAT(result.out, testing::EndsWith("\n4 of 4 items moved to the Trash. Restore "
                                              "anytime from the Trash.\n"));
    expectMoved({preferences, caches, support, agent});
}

TEST_F(RemoveCommandTest, aSkippedSystemItemIsALineOnStandardErrorAndTheStatusIsOne) {
    const auto license = mac.file("/Library/Application Support/Tern/license", 1024 * 1024);
    const auto movedSize = FileSize::format(plannedSize(preselected));

    const auto result = runCli({"remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "dustwick-cli: remove: 1 system items skipped \u2014 enable the "
                          "Dustwick helper first.\n");
    // The bundle moved: the note counts and measures what really moved, not
    // the plan, which holds the license.
    EXPECT_THAT(result.out, HasSubstr("\nTern moved to the Trash — 5 items, " + movedSize + ". "));
    EXPECT_TRUE(fs::exists(license));
    expectMoved(preselected);
}

TEST_F(RemoveCommandTest, systemItemsUnderAnotherRootThanTheInstalledHelpersAreNeverSentToIt) {
    // No test daemon named: the installed one, which serves only "/", while
    // this Mac's system root is the fixture's.
    environment.set("DUSTWICK_HELPER_SOCKET", std::nullopt);
    const auto license = mac.file("/Library/Application Support/Tern/license", 4096);

    const auto result = runCli({"remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "dustwick-cli: remove: 1 system items skipped \u2014 the Dustwick "
                          "helper works only under the system root /, not under " +
                              mac.locations().systemRoot.string() + ".\n");
    EXPECT_TRUE(fs::exists(license));
    expectMoved(preselected);
}

TEST_F(RemoveCommandTest, jsonIsTheLibrarysRemovalOfTheSameMac) {
    // A system item, which no daemon moves here, gives a failure line.
    const std::string system = "/Library/Application Support/Tern";
    mac.file(system + "/license", 4096);
    test::MacTree twin;
    populate(twin);
    twin.file(system + "/license", 4096);
    test::FakeLaunchctl twinLaunchctl{twin};

    const auto result =
        runCli(realArguments({"--json", "remove", target, "--all", "--except", support, "--yes"}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_THAT(result.err, IsEmpty());

    // The window's removal of the same selection on the twin Mac.
    Locations locations = twin.locations();
    locations.launchctl = twinLaunchctl.tool();
    auto apps =
        AppInventory::discoverApps(AppInventory::defaultDirectories(locations)).value().items;
    std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
    const auto app = AppInventory::readBundle(twin.real(bundle));
    ASSERT_TRUE(app);
    const auto footprint = AppFootprint::scan(*app, Installation::gather(locations, apps),
                                              LeftoverScanner::forCurrentUser(locations))
                               .value();
    auto scan = ScanResult::make(*app, footprint, false, std::nullopt);
    scan.setEverythingSelected(true);
    scan.setSelected(twin.real(support), false);
    // As the command meets it: a test's daemon, serving the tree's root,
    // that does not answer.
    const RemovalServices services(
        locations, false,
        HelperEndpoint::at(twin.fixtureFolder() / "none.socket", locations.systemRoot));
    const auto outcome = RemovalFlow::moveSelected(scan, services);
    ASSERT_TRUE(outcome.isBundleMoved);
    ASSERT_EQ(outcome.failureLines().size(), 1u);

    // The twin's paths, as they are on the command's Mac.
    const auto onThisMac = [&](const fs::path& path) {
        return (mac.fixtureFolder() / path.lexically_relative(twin.fixtureFolder())).string();
    };
    std::vector<std::string> moved;
    for (const auto& url : outcome.movedURLs)
        moved.push_back(onThisMac(url));
    const auto startupNote = RemovalFlow::startupLeftoverNote(app->bundleID, services);
    EXPECT_EQ(result.json(), (json{{"app",
                                    {{"bundleID", app->bundleID},
                                     {"name", app->name},
                                     {"altNames", app->altNames},
                                     {"path", onThisMac(app->bundleURL)},
                                     {"version", *app->version}}},
                                   {"plannedCount", outcome.plannedCount},
                                   {"plannedSize", outcome.plannedSize},
                                   {"dryRun", false},
                                   {"moved", moved},
                                   {"failures", outcome.failureLines()},
                                   {"bundleMoved", true},
                                   {"needsAppManagement", false},
                                   {"needsHelper", false},
                                   {"note", RemovalFlow::summary(outcome, startupNote)}}));
    EXPECT_EQ(launchctl.calls(), twinLaunchctl.calls());
    expectMoved({bundle, preferences, caches, agent, byHost});
    EXPECT_TRUE(fs::exists(mac.real(system)));
}

// A login item inside Tern with an identifier of its own: only the extended
// rules tie its container to Tern.
TEST_F(RemoveCommandTest, theExtendedRulesItemsMoveUnlessOnlyTheSpecifiedRulesAreAsked) {
    struct Case {
        std::vector<std::string> rules;
        bool containerMoves;
    };
    const Case cases[] = {
        {{}, true}, {{"--rules", "extended"}, true}, {{"--rules=specified"}, false}};
    for (const Case& c : cases) {
        CliMacTree each;
        populate(each);
        each.app("/Applications/Tern.app/Contents/Library/LoginItems/Tern Launcher.app",
                 {.bundleID = "com.example.TernLauncher"});
        const fs::path container =
            each.file("~/Library/Containers/com.example.TernLauncher/Data/state.db", 8192)
                .parent_path()
                .parent_path();
        std::vector<std::string> arguments{"--json", "remove", target, "--keep-app", "--yes"};
        arguments.insert(arguments.end(), c.rules.begin(), c.rules.end());
        const std::string what = c.rules.empty() ? "no --rules" : c.rules.back();

        const auto result = runCli(arguments);

        ASSERT_EQ(result.exitStatus, 0) << what << "\n" << result.err;
        const auto moved = result.json().at("moved");
        EXPECT_EQ(std::find(moved.begin(), moved.end(), json(container.string())) != moved.end(),
                  c.containerMoves)
            << what;
        EXPECT_EQ(fs::exists(container), !c.containerMoves) << what;
        EXPECT_EQ(moved.size(), preselected.size() - 1 + (c.containerMoves ? 1 : 0)) << what;
    }
}

TEST_F(RemoveCommandTest, anUnknownTargetIsRefused) {
    const auto result = runCli({"--json", "remove", "com.example.missing", "--yes"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, "dustwick-cli: remove: 'com.example.missing' is neither the bundle "
                          "identifier of a listed application nor an application bundle\n");
    expectMoved({});
}

// Only an ".app" is an application: a folder that happens to hold an
// Info.plist with Tern's identifier is refused before anything moves, and
// Tern's leftovers stay.
TEST_F(RemoveCommandTest, aPathThatIsNoApplicationBundleIsRefused) {
    for (const std::string folder : {"~/Documents", "~/Notes.APP", "~/Tern.app.d"}) {
        mac.bundle(folder, {.bundleID = target});
        const auto result = runCli({"--json", "remove", real(folder), "--yes"});
        EXPECT_EQ(result.exitStatus, 2) << folder;
        EXPECT_THAT(result.out, IsEmpty()) << folder;
        EXPECT_EQ(result.err, "dustwick-cli: remove: '" + real(folder) +
                                  "' is neither the bundle identifier of a listed application "
                                  "nor an application bundle\n");
        EXPECT_TRUE(fs::exists(mac.real(folder + "/Contents/Info.plist"))) << folder;
    }
    expectMoved({});
}

TEST_F(RemoveCommandTest, anAppleApplicationIsRefusedEvenWhenNamedByItsPath) {
    // Apple's namespace is "com.apple" itself too, whose files are keyed
    // by it: "com.apple.helper" would otherwise be this application's.
    for (const std::string identifier : {"com.apple.Almanac", "com.apple"}) {
        const auto almanac =
            mac.app("/System/Applications/" + identifier + ".app", {.bundleID = identifier});
        const auto cache = mac.folder("~/Library/Caches/" + identifier);
        const auto helper =
            mac.plist("~/Library/Preferences/com.apple.helper.plist", test::PlistEntries{{"a", 1}});

        for (const auto& options : {std::vector<std::string>{"--yes"}, {"--dry-run"}}) {
            auto arguments = std::vector<std::string>{"--json", "remove", almanac.string()};
            arguments.insert(arguments.end(), options.begin(), options.end());
            const auto result = runCli(arguments);
            EXPECT_EQ(result.exitStatus, 2) << identifier;
            EXPECT_THAT(result.out, IsEmpty()) << identifier;
            EXPECT_EQ(result.err, "dustwick-cli: remove: Apple applications cannot be removed.\n");
        }
        EXPECT_TRUE(fs::exists(almanac)) << identifier;
        EXPECT_TRUE(fs::exists(cache)) << identifier;
        EXPECT_TRUE(fs::exists(helper)) << identifier;
    }
    expectMoved({});
}

TEST_F(RemoveCommandTest, aRunningApplicationIsRefusedWhileItsBundleIsSelected) {
    // An application of this case's own: a running application is found
    // among all of the user's processes, the other cases' included, so
    // Tern running here would make the cases beside it refuse Tern.
    mac.app("/Applications/Petrel.app", {.bundleID = "com.example.petrel", .name = "Petrel"});
    mac.plist("~/Library/Preferences/com.example.petrel.plist", test::PlistEntries{{"a", 1}});
    mac.file("~/Library/Caches/com.example.petrel/cache.db", 4096);
    test::StartedProgram running(test::StartedProgram::copyStandIn(
                                     mac.real("/Applications/Petrel.app/Contents/MacOS/Petrel")),
                                 {"infinity"});

    for (const auto& options : {std::vector<std::string>{"--yes"}, {"--dry-run"}}) {
        auto arguments = std::vector<std::string>{"remove", "com.example.petrel"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto refused = runCli(arguments);
        EXPECT_EQ(refused.exitStatus, 2);
        EXPECT_THAT(refused.out, IsEmpty());
        EXPECT_EQ(refused.err, "dustwick-cli: remove: Petrel is running. Quit it first.\n");
    }
    EXPECT_THAT(trashed(), IsEmpty());

    // Its leftovers may go while it runs.
    const auto leftovers =
        runCli({"--json", "remove", "com.example.petrel", "--keep-app", "--yes"});
    EXPECT_EQ(leftovers.exitStatus, 0) << leftovers.err;
    EXPECT_EQ(leftovers.json().at("moved").size(), 2u);
    EXPECT_THAT(trashed(),
                UnorderedElementsAreArray({"com.example.petrel.plist", "com.example.petrel"}));
    EXPECT_TRUE(fs::exists(mac.real("/Applications/Petrel.app")));
}

// A TARGET reached through a link and ".." is resolved once, and the item
// scanned is the item moved: the bundle the link leads into, never the
// folder that holds the link, with whatever else it holds.
TEST_F(RemoveCommandTest, aTargetThroughALinkMovesTheBundleItRead) {
    const auto quill = mac.app("~/Elsewhere/Quill.app", {.bundleID = "com.example.quill"});
    mac.file("~/Elsewhere/Quill.app/Contents/MacOS/Quill", 8192);
    const auto quillPreferences =
        mac.plist("~/Library/Preferences/com.example.quill.plist", test::PlistEntries{{"a", 1}});
    const auto notes = mac.file("~/Work/notes.txt", 4096);
    mac.link("~/Work/link", "~/Elsewhere/Quill.app/Contents");

    const auto result = runCli({"--json", "remove", real("~/Work/link/.."), "--yes"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    EXPECT_EQ(document.at("app").at("path"), quill.string());
    EXPECT_THAT(document.at("moved").get<std::vector<std::string>>(),
                UnorderedElementsAreArray({quill.string(), quillPreferences.string()}));
    EXPECT_THAT(trashed(), UnorderedElementsAreArray({"Quill.app", "com.example.quill.plist"}));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_TRUE(fs::is_symlink(mac.real("~/Work/link")));
}

// A PATH of --except or --only names an item as the system reaches it: a
// ".." after a link climbs out of the link's target.
TEST_F(RemoveCommandTest, aSelectionPathThroughALinkNamesTheItemItReaches) {
    mac.link("~/Library/Caches/shortcut", "~/Library/Application Support/Tern");

    const auto result =
        runCli({"--json", "remove", target, "--yes", "--except", "Caches/shortcut/../Tern"},
               {.workingFolder = mac.real("~/Library")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    expectMoved({bundle, preferences, caches, agent});
    EXPECT_TRUE(fs::is_symlink(mac.real("~/Library/Caches/shortcut")));
}

// An application installed inside its own Application Support folder goes
// to the Trash inside it: moved once, listed once, counted once; kept, it
// keeps that folder from moving.
TEST(RemoveCommand, aBundleInsideItsOwnLeftoverMovesWithIt) {
    CliMacTree mac;
    const auto heronSupport = mac.folder("~/Library/Application Support/Heron");
    mac.file("~/Library/Application Support/Heron/library.db", 8192);
    const auto heron = mac.app("~/Library/Application Support/Heron/Heron.app",
                               {.bundleID = "com.example.heron", .name = "Heron"});
    mac.file("~/Library/Application Support/Heron/Heron.app/Contents/MacOS/Heron", 8192);
    const auto heronPreferences =
        mac.plist("~/Library/Preferences/com.example.heron.plist", test::PlistEntries{{"a", 1}});

    const auto kept = runCli({"remove", heron.string(), "--keep-app", "--yes"});
    EXPECT_EQ(kept.exitStatus, 2);
    EXPECT_EQ(kept.err, "dustwick-cli: remove: Heron.app lies inside Heron, which is selected: "
                        "moving it would move the application too.\n");
    ASSERT_TRUE(fs::exists(heron));

    const auto plan = runCli({"--json", "remove", heron.string(), "--dry-run"}).json();
    const auto result = runCli({"--json", "remove", heron.string(), "--yes"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    EXPECT_THAT(document.at("moved").get<std::vector<std::string>>(),
                UnorderedElementsAreArray({heronSupport.string(), heronPreferences.string()}));
    EXPECT_EQ(document.at("failures"), json::array());
    EXPECT_EQ(document.at("bundleMoved"), true);
    EXPECT_EQ(document.at("plannedCount"), 2);
    EXPECT_EQ(plan.at("plannedCount"), 2);
    EXPECT_EQ(document.at("plannedSize"), plan.at("plannedSize"));
    EXPECT_THAT(document.at("note").get<std::string>(),
                testing::StartsWith("Heron moved to the Trash — 2 items, "));
    EXPECT_TRUE(fs::exists(mac.locations().trashFolder() / "Heron/Heron.app/Contents/Info.plist"));
    EXPECT_FALSE(fs::exists(heronSupport));
}

// Standard output that cannot be written: a plan nobody could see moves
// nothing, and a report that could not be written comes after every move
// it reports, never in the middle of one.
TEST_F(RemoveCommandTest, outputThatCannotBeWrittenFailsWithoutLeavingAMoveHalfDone) {
    for (const auto output : {test::CliOutput::full, test::CliOutput::closed}) {
        const auto plan = runCli({"remove", target, "--yes"}, {.output = output});
        EXPECT_EQ(plan.exitStatus, 2);
        EXPECT_THAT(plan.err, testing::StartsWith("dustwick-cli: remove: nothing moved: the plan "
                                                  "could not be written to standard output\n"
                                                  "dustwick-cli: standard output could not be "
                                                  "written: "));
        expectMoved({});
    }

    // A reader that went away ends nothing early either.
    const auto report =
        runCli({"--json", "remove", target, "--yes"}, {.output = test::CliOutput::broken});
    EXPECT_EQ(report.exitStatus, 1);
    EXPECT_EQ(report.err, "dustwick-cli: standard output could not be written: Broken pipe\n");
    expectMoved(preselected);
}

// A path that is not UTF-8 cannot be JSON text: the document carries its
// bytes beside it, so that a script can name the very item.
TEST(RemoveCommand, pathsThatAreNoTextCarryTheirBytesInTheDocument) {
    CliMacTree mac;
    const auto odd = mac.app("~/Tools/Ter\xffn.app", {.bundleID = "com.example.odd"});
    const auto oddPreferences =
        mac.plist("~/Library/Preferences/com.example.odd.plist", test::PlistEntries{{"a", 1}});

    const auto result = runCli({"--json", "remove", odd.string(), "--yes"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    EXPECT_EQ(test::base64Decoded(document.at("app").at("pathBytes")), odd.string());
    const auto moved = document.at("moved");
    const auto movedBytes = document.at("movedBytes");
    ASSERT_EQ(moved.size(), 2u);
    ASSERT_EQ(movedBytes.size(), 2u);
    EXPECT_EQ(moved[0], oddPreferences.string());
    EXPECT_TRUE(movedBytes[0].is_null());
    EXPECT_EQ(test::base64Decoded(movedBytes[1]), odd.string());
    EXPECT_TRUE(fs::exists(mac.locations().trashFolder() / "Ter\xffn.app"));
}

// Two leftovers whose names differ only in their normalization: two items,
// both listed and told apart by their bytes, and each PATH names exactly the
// one with its own bytes.
TEST(RemoveCommand, normalizationTwinsAreTwoItemsShownApartAndChosenByTheirBytes) {
    CliMacTree mac;
    mac.app("/Applications/Caf\xc3\xa9.app", {.bundleID = "com.example.cafe"});
    const auto composed =
        mac.file("~/Library/Application Support/Caf\xc3\xa9/a.db", 4096).parent_path();
    const auto decomposed =
        mac.file("~/Library/Application Support/Cafe\xcc\x81/b.db", 4096).parent_path();

    const auto scan = runCli({"scan", "com.example.cafe"});
    ASSERT_EQ(scan.exitStatus, 0) << scan.err;
    EXPECT_THAT(scan.out, HasSubstr("  [x]  ~/Library/Application Support/Caf\\xc3\\xa9 "));
    EXPECT_THAT(scan.out, HasSubstr("  [x]  ~/Library/Application Support/Cafe\\xcc\\x81 "));
    // The application's own name has no twin: shown as it is.
    EXPECT_THAT(scan.out, HasSubstr("Applications/Caf\xc3\xa9.app "));

    const auto result = runCli({"--json", "remove", "com.example.cafe", "--keep-app", "--yes",
                                "--only", decomposed.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.json().at("moved"), json::array({decomposed.string()}));
    EXPECT_FALSE(fs::exists(decomposed));
    EXPECT_TRUE(fs::exists(composed / "a.db"));

    const auto kept = runCli({"--json", "remove", "com.example.cafe", "--keep-app", "--yes",
                              "--except", composed.string()});
    EXPECT_EQ(kept.exitStatus, 0) << kept.err;
    EXPECT_EQ(kept.json().at("moved"), json::array());
    EXPECT_TRUE(fs::exists(composed / "a.db"));
}

// Typing at the terminal: only "y" and "yes" (any case, blanks around them)
// move anything.
struct AnswerCase {
    const char* name;
    const char* typed;
    bool moves;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveCommandAnswer : public RemoveCommandTest,
                            public testing::WithParamInterface<AnswerCase> {};

TEST_P(RemoveCommandAnswer, movesOnlyOnYes) {
    const auto& c = GetParam();
    const auto size = FileSize::format(plannedSize(preselected));
    const std::string question = "Move 5 items (" + size + ") to the Trash? [y/N] ";

    const auto result = test::runCliInTerminal({"remove", target}, {{"NO_COLOR", "1"}},
                                               test::TypedAnswer{"[y/N] ", c.typed});
    const auto& shown = result.out;
    const auto asked = shown.find(question);
    ASSERT_NE(asked, std::string::npos) << shown;
    EXPECT_LT(shown.find("Selected: 5 items · " + size), asked) << shown;
    if (c.moves) {
        EXPECT_EQ(result.exitStatus, 0) << shown;
        EXPECT_THAT(shown, testing::EndsWith("Tern moved to the Trash — 5 items, " + size +
                                             ". Restore anytime from the Trash.\r\n"));
        expectMoved(preselected);
    } else {
        EXPECT_EQ(result.exitStatus, 2) << shown;
        EXPECT_THAT(
            shown, testing::EndsWith("\r\ndustwick-cli: remove: not confirmed: nothing moved\r\n"));
        expectMoved({});
    }
}

INSTANTIATE_TEST_SUITE_P(
    RemoveCommand, RemoveCommandAnswer,
    testing::Values(AnswerCase{"y", "y\n", true}, AnswerCase{"yesInCapitals", "YES\n", true},
                    AnswerCase{"yesAmongBlanks", "  Yes \n", true},
                    AnswerCase{"emptyLine", "\n", false}, AnswerCase{"n", "n\n", false},
                    AnswerCase{"yesAndMore", "yess\n", false},
                    AnswerCase{"endOfInput", "\x04", false}),
    [](const testing::TestParamInfo<AnswerCase>& param) { return param.param.name; });

// The selection options: which items move.
struct SelectionCase {
    const char* name;
    std::vector<std::string> options; // tree paths are made real
    std::set<std::string> moved;
    const char* workingFolder = "~/Library"; // where relative paths start
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveCommandSelection : public RemoveCommandTest,
                               public testing::WithParamInterface<SelectionCase> {};

TEST_P(RemoveCommandSelection, movesExactlyTheSelection) {
    const auto& c = GetParam();
    auto arguments = realArguments(c.options);
    arguments.insert(arguments.begin(), {"--json", "remove", target, "--yes"});
    const auto size = plannedSize(c.moved);

    const auto result = runCli(arguments, {.workingFolder = mac.real(c.workingFolder)});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.err, IsEmpty());
    const auto document = result.json();
    std::vector<std::string> moved;
    for (const auto& item : c.moved)
        moved.push_back(real(item));
    EXPECT_THAT(document.at("moved").get<std::vector<std::string>>(),
                UnorderedElementsAreArray(moved));
    EXPECT_EQ(document.at("plannedCount"), c.moved.size());
    EXPECT_EQ(document.at("plannedSize"), size);
    EXPECT_EQ(document.at("bundleMoved"), c.moved.contains(bundle));
    expectMoved(c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    RemoveCommand, RemoveCommandSelection,
    testing::Values(
        SelectionCase{"preselection", {}, preselected}, SelectionCase{"all", {"--all"}, everything},
        SelectionCase{"keepApp", {"--keep-app"}, {preferences, caches, support, agent}},
        SelectionCase{
            "allButTheApp", {"--all", "--keep-app"}, {preferences, caches, support, agent, byHost}},
        SelectionCase{
            "except", {"--except", caches, "--except", preferences}, {bundle, support, agent}},
        SelectionCase{"exceptFromAll",
                      {"--all", "--except", agent},
                      {bundle, preferences, caches, support, byHost}},
        // Standardized: taken against the working folder, without "." and
        // "..", a trailing slash or a doubled one.
        SelectionCase{"exceptRelative",
                      {"--except", "Caches/com.example.tern/", "--except",
                       "./Preferences/..//Application Support/Tern"},
                      {bundle, preferences, agent}},
        // An item the preselection leaves out can be chosen.
        SelectionCase{"onlyAddsTheBundle", {"--only", byHost}, {bundle, byHost}},
        SelectionCase{"onlyWithoutTheApp",
                      {"--only", caches, "--only", "LaunchAgents/../Caches/com.example.tern",
                       "--keep-app", "--only", agent},
                      {caches, agent}},
        SelectionCase{"nothingLeftToMove",
                      {"--keep-app", "--except", preferences, "--except", caches, "--except",
                       support, "--except", agent},
                      {}}),
    [](const testing::TestParamInfo<SelectionCase>& param) { return param.param.name; });

// Misused options: a usage error, and nothing moves.
struct MisuseCase {
    const char* name;
    std::vector<std::string> options; // after "remove TARGET"; tree paths are made real
    std::string message;              // quoted tree paths are made real
};

void PrintTo(const MisuseCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveCommandMisuse : public RemoveCommandTest,
                            public testing::WithParamInterface<MisuseCase> {};

TEST_P(RemoveCommandMisuse, isAUsageErrorAndMovesNothing) {
    const auto& c = GetParam();
    auto arguments = realArguments(c.options);
    arguments.insert(arguments.begin(), {"remove", target});

    const auto result = runCli(arguments, {.workingFolder = mac.real("~/Library")});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, "dustwick-cli: remove: " + realMessage(c.message) +
                              "\nRun 'dustwick-cli remove --help' for usage.\n");
    expectMoved({});
}

constexpr const char* typo = "~/Library/Caches/com.example.tren";

INSTANTIATE_TEST_SUITE_P(
    RemoveCommand, RemoveCommandMisuse,
    testing::Values(
        MisuseCase{"onlyWithAll",
                   {"--yes", "--only", caches, "--all"},
                   "'--only' cannot be combined with '--all'"},
        MisuseCase{"onlyWithExcept",
                   {"--yes", "--except", support, "--only", caches},
                   "'--only' cannot be combined with '--except'"},
        MisuseCase{"exceptTypo",
                   {"--yes", "--except", caches, "--except", typo},
                   "--except '~/Library/Caches/com.example.tren' names no leftover in the plan"},
        // A typo must never widen a removal.
        MisuseCase{"onlyTypo",
                   {"--yes", "--only", "Caches/com.example.tren/"},
                   "--only '~/Library/Caches/com.example.tren' names no leftover in the plan"},
        MisuseCase{"somethingInsideALeftover",
                   {"--yes", "--except", std::string(caches) + "/cache.db"},
                   "--except '~/Library/Caches/com.example.tern/cache.db' names no leftover in "
                   "the plan"},
        MisuseCase{"theFolderAboveALeftover",
                   {"--yes", "--only", "~/Library/Caches"},
                   "--only '~/Library/Caches' names no leftover in the plan"},
        MisuseCase{"theStartOfALeftoversName",
                   {"--yes", "--only", "~/Library/Caches/com.example.te"},
                   "--only '~/Library/Caches/com.example.te' names no leftover in the plan"},
        MisuseCase{"empty", {"--yes", "--only", ""}, "--only '' names no leftover in the plan"},
        MisuseCase{"theApplication",
                   {"--yes", "--except", bundle},
                   "--except '/Applications/Tern.app' names the application, not a leftover "
                   "(--keep-app keeps it)"},
        MisuseCase{"jsonWithoutYes", {"--json"}, "'--json' needs '--yes' or '--dry-run'"},
        MisuseCase{"missingValue", {"--yes", "--except"}, "option '--except' needs a value"},
        MisuseCase{"unknownRules",
                   {"--yes", "--rules", "everything"},
                   "option '--rules' takes 'extended' or 'specified', not 'everything'"},
        MisuseCase{"rulesTwice",
                   {"--yes", "--rules", "specified", "--rules", "extended"},
                   "option '--rules' given twice"},
        MisuseCase{
            "flagTwice", {"--yes", "--keep-app", "--keep-app"}, "option '--keep-app' given twice"},
        MisuseCase{"secondTarget",
                   {"--yes", "com.example.tern.beta"},
                   "unexpected argument 'com.example.tern.beta'"}),
    [](const testing::TestParamInfo<MisuseCase>& param) { return param.param.name; });

TEST(RemoveCommand, withoutTargetIsAUsageError) {
    const auto result = runCli({"remove", "--yes"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "dustwick-cli: remove: missing TARGET\n"
                          "Run 'dustwick-cli remove --help' for usage.\n");
}

// Runs dustwick-cli as the unprivileged user and reports what it did.
test::CliResult runCliAsUnprivilegedUser(const std::vector<std::string>& arguments) {
    const std::string reported = test::runAsUnprivilegedUser([&] {
        const auto result = runCli(arguments);
        return json{{"status", result.exitStatus}, {"out", result.out}, {"err", result.err}}.dump();
    });
    const auto document = json::parse(reported, nullptr, false);
    if (!document.is_object()) {
        ADD_FAILURE() << reported;
        return {};
    }
    return {document.at("status").get<int>(), document.at("out").get<std::string>(),
            document.at("err").get<std::string>()};
}

// A bundle the user may not move: the line says which permission it needs.
struct PermissionCase {
    const char* name;
    fs::perms applications; // the mode of root's /Applications
    fs::perms app;          // and of root's Tern.app in it
    const char* line;
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveCommandPermission : public RemoveCommandTest,
                                public testing::WithParamInterface<PermissionCase> {};

TEST_P(RemoveCommandPermission, isOneLineAndTheStatusIsOne) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the bundle must belong to another user than the one removing it";
    const auto& c = GetParam();
    test::makeReachable(mac.fixtureFolder());
    test::giveToUnprivilegedUser(mac.home());
    test::giveToUnprivilegedUser(launchctl.tool().parent_path());
    fs::permissions(mac.real("/Applications"), c.applications);
    fs::permissions(mac.real(bundle), c.app);

    const auto result = runCliAsUnprivilegedUser({"remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.err, std::string("dustwick-cli: remove: ") + c.line + "\n");
    EXPECT_THAT(result.out, testing::EndsWith("\n4 of 5 items moved to the Trash. Restore "
                                              "anytime from the Trash.\n"));
    expectMoved({preferences, caches, support, agent});
}

INSTANTIATE_TEST_SUITE_P(
    RemoveCommand, RemoveCommandPermission,
    testing::Values(
        // The user may not write the folder: only the daemon could move it.
        PermissionCase{"helper", fs::perms(0755), fs::perms(0755),
                       "Tern.app was not moved: it is installed with system ownership, so only "
                       "the Dustwick helper can move it to the Trash; enable the helper, then "
                       "try again."},
        // The user may write both, and the system refuses all the same (here
        // the folder's sticky bit): the stand-in for App Management.
        PermissionCase{"appManagement", fs::perms(01777), fs::perms(0777),
                       "Tern.app was not moved: the system lets Dustwick move other "
                       "applications only with the App Management permission (System Settings "
                       "\u203a Privacy & Security \u203a App Management); grant it, then try "
                       "again."}),
    [](const testing::TestParamInfo<PermissionCase>& param) { return param.param.name; });

// With the daemon's test variant answering on the test's socket, as root,
// for the unprivileged user, one of its administrators: system items and a
// bundle of root's go through it, and a startup item of the application's
// adds its sentence to the note.
TEST_F(RemoveCommandTest, theHelperMovesWhatTheUserCannotAndItsStartupItemIsNoted) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the daemon runs as root and serves other users only";
    const auto license = mac.file("/Library/Application Support/Tern/license", 4096);
    const auto daemon = startHelper(test::StandInAuthority::Answer::authorized);
    ASSERT_TRUE(daemon);

    const auto result = runCliAsUnprivilegedUser({"--json", "remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    EXPECT_EQ(document.at("failures"), json::array());
    EXPECT_EQ(document.at("bundleMoved"), true);
    EXPECT_THAT(document.at("moved").get<std::vector<std::string>>(),
                testing::Contains(license.parent_path().string()));
    const std::string note = document.at("note");
    EXPECT_THAT(note, testing::StartsWith("Tern moved to the Trash — 6 items, "));
    EXPECT_THAT(note, testing::EndsWith(". " + std::string(RemovalFlow::startupEntryNote)));
    EXPECT_FALSE(fs::exists(license.parent_path()));
    EXPECT_TRUE(fs::exists(mac.locations().trashFolder() / "Tern/license"));
    // The entry's launch job was stopped too.
    EXPECT_THAT(launchctl.calls(),
                HasSubstr("bootout\ngui/" + std::to_string(test::unprivilegedUserID) +
                          "/com.example.tern\n"));
}

// Without a terminal nothing can ask for the administrator's password: the
// daemon moves nothing, and the command says what is needed and fails.
TEST_F(RemoveCommandTest, withoutAnAuthenticationAgentTheHelperMovesNothingAndTheLineSaysWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the daemon runs as root and serves other users only";
    const auto license = mac.file("/Library/Application Support/Tern/license", 4096);
    const auto daemon = startHelper(test::StandInAuthority::Answer::noAgent);
    ASSERT_TRUE(daemon);

    const auto result = runCliAsUnprivilegedUser({"remove", target, "--yes"});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    // Said once for all the items the daemon was sent, not once per item.
    const std::string refusal = " items not moved \u2014 " +
                                std::string(HelperProtocol::noAuthenticationAgentMessage) + ".";
    EXPECT_THAT(result.err, HasSubstr(refusal));
    EXPECT_EQ(result.err.find(HelperProtocol::noAuthenticationAgentMessage),
              result.err.rfind(HelperProtocol::noAuthenticationAgentMessage));
    EXPECT_THAT(result.err,
                HasSubstr("dustwick-cli: remove: an authentication agent is needed: the Dustwick "
                          "helper asks for an administrator's password, and nothing could ask "
                          "for it; run this command in a terminal"));
    EXPECT_TRUE(fs::exists(license));
    EXPECT_FALSE(daemon->authority().questions().empty());
}

} // namespace
} // namespace dustwick
