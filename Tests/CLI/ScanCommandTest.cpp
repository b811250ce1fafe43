// SPDX-License-Identifier: MIT
// `scan`, run end to end and compared with the library called directly.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Inventory/SensitiveApps.h"
#include "Scan/AppFootprint.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/Preselection.h"
#include "Support/ScopedEnvironment.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;

// The document's form for a value that may be unknown: the number, or JSON null when absent.
json optionalNumber(const std::optional<std::int64_t>& value) {
    return value ? json(*value) : json(nullptr);
}

// Maps a confidence to its name by using its raw value as an index, so raw values 0 to 3 must run
// low, medium, high, certain; raw value 2 gives "high".
std::string confidenceName(Confidence confidence) {
    constexpr std::array<const char*, 4> names{"low", "medium", "high", "certain"};
    return names[static_cast<std::size_t>(rawValue(confidence))];
}

// Each test starts from Tern with a bundle, leftovers in the user's and the system Library, a
// loaded launch agent and a cask, beside a beta whose identifier extends Tern's.
class ScanCommandTest : public testing::Test {
protected:
    void SetUp() override {
        mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern", .version = "2.0"});
        mac.file("/Applications/Tern.app/Contents/MacOS/Tern", 8192);
        // The beta is listed alongside Tern, so files under its longer identifier must go to it
        // and not to Tern.
        mac.app("/Applications/Tern Beta.app", {.bundleID = "com.example.tern.beta"});
        mac.plist("~/Library/Preferences/com.example.tern.plist", test::PlistEntries{{"a", 1}});
        mac.file("~/Library/Caches/com.example.tern.ShipIt/update.zip", 16384);
        mac.file("~/Library/Application Support/Tern/data", 12288);
        // A ByHost plist with a host suffix; the text test expects it unticked.
        mac.plist("~/Library/Preferences/ByHost/com.example.tern.0A1B2C.plist",
                  test::PlistEntries{});
        // The beta's own: a rival with a longer identifier claims it.
        mac.plist("~/Library/Preferences/com.example.tern.beta.plist", test::PlistEntries{});
        mac.launchAgent("~/Library/LaunchAgents/com.example.tern.helper.plist",
                        {.label = "com.example.tern.helper", .programArguments = {"tern-helper"}});
        mac.file("/Library/Application Support/Tern/license", 4096);
        // Gives the cask token "tern" that the JSON and the brew command line report.
        mac.caskApp("tern", "2.0", "Tern.app");
        // The launchctl the program asks: the helper agent is loaded.
        launchctl =
            mac.file("~/launchctl",
                     "#!/bin/sh\n"
                     "case \"$1 $2\" in \"print gui/\"*/com.example.tern.helper) exit 0 ;; esac\n"
                     "exit 1\n");
        // The script must be executable to run; it exits 0 only for `print
        // gui/<anything>/com.example.tern.helper`, so only that agent reads as loaded.
        chmod(launchctl.c_str(), 0755);
        // The CLI finds the script through the environment, and expectedScan sets
        // locations.launchctl to the same path, so both sides agree on what is loaded.
        environment.set("DUSTWICK_LAUNCHCTL", launchctl.string());
    }

    // What the application would show for `app`: the library's answer, with
    // the extended matching or (`extended` false) the leftover scan alone.
    struct Expected {
        AppFootprint footprint;
        std::optional<std::string> caskToken;
        bool holdsChatHistory;
    };

    // Builds the library's answer: apps in the default directories without Apple's, a scanner for
    // the current user, and either Installation::gather over those apps (extended) or their bare
    // identities (specified); then the cask token for the bundle's file name and the chat flag.
    Expected expectedScan(const InstalledApp& app, bool extended = true) const {
        Locations locations = mac.locations();
        locations.launchctl = launchctl;
        auto apps =
            AppInventory::discoverApps(AppInventory::defaultDirectories(locations)).value().items;
        std::erase_if(apps, [](const InstalledApp& listed) { return listed.isAppleApp(); });
        const auto scanner = LeftoverScanner::forCurrentUser(locations);
        const auto footprint = [&] {
            if (extended)
                return AppFootprint::scan(app, Installation::gather(locations, apps), scanner)
                    .value();
            std::vector<AppIdentity> installed;
            for (const auto& listed : apps)
                installed.push_back(listed.identity());
            // When no listed app has the scanned bundle's ID, as for one named by path, its
            // identity is added so it is among those the scan gets, as a listed app would be.
            if (std::none_of(apps.begin(), apps.end(), [&](const InstalledApp& listed) {
                    return listed.bundleID == app.bundleID;
                }))
                installed.push_back(app.identity());
            return AppFootprint::scan(app, installed, scanner).value();
        };
        return {footprint(),
                Homebrew::caskToken(app.bundleURL.filename().string(),
                                    Homebrew::installedCasks(Homebrew::caskroomRoots(locations))),
                SensitiveApps::holdsChatHistory(app.bundleID)};
    }

    // Compares a scan document with the library's answer key by key; exact key counts, 9 at the
    // top and 7 per item, make any added or missing key fail, and items are matched by index, so
    // the CLI must keep the library's order.
    static void expectSameScan(const json& document, const InstalledApp& app,
                               const Expected& expected) {
        const auto& footprint = expected.footprint;
        EXPECT_EQ(document.size(), 9u) << document;
        EXPECT_EQ(document.at("app").at("bundleID"), app.bundleID);
        EXPECT_EQ(document.at("app").at("path"), app.bundleURL.string());
        // An unknown bundle size goes out as null; the totals are compared exactly as the library
        // gives them.
        EXPECT_EQ(document.at("bundleSize"), optionalNumber(footprint.bundleSize()));
        EXPECT_EQ(document.at("totalSize"), footprint.totalSize());
        EXPECT_EQ(document.at("isIncomplete"), footprint.isIncomplete());
        EXPECT_EQ(document.at("formattedSize"), footprint.formattedSize());
        EXPECT_EQ(document.at("caskToken"),
                  expected.caskToken ? json(*expected.caskToken) : json(nullptr));
        EXPECT_EQ(document.at("holdsChatHistory"), expected.holdsChatHistory);
        std::vector<std::string> unreadable;
        for (const auto& url : footprint.unreadableURLs())
            unreadable.push_back(url.string());
        EXPECT_EQ(document.at("unreadable"), json(unreadable));

        const auto& items = document.at("items");
        ASSERT_EQ(items.size(), footprint.items().size());
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto& entry = items[index];
            const auto& item = footprint.items()[index];
            SCOPED_TRACE(item.url.string());
            EXPECT_EQ(entry.size(), 7u);
            EXPECT_EQ(entry.at("path"), item.url.string());
            EXPECT_EQ(entry.at("kind"), rawValue(item.kind));
            EXPECT_EQ(entry.at("confidence"), confidenceName(item.confidence));
            EXPECT_EQ(entry.at("sizeBytes"), optionalNumber(item.sizeBytes));
            // Null for items without an agent, otherwise only its label and loaded state.
            json launchAgent = nullptr;
            if (item.launchAgent)
                launchAgent = {{"label", item.launchAgent->label},
                               {"isLoaded", item.launchAgent->isLoaded}};
            EXPECT_EQ(entry.at("launchAgent"), launchAgent);
            EXPECT_EQ(entry.at("rule"), item.rule ? json(rawValue(*item.rule)) : json(nullptr));
            // Must equal the preselection the library decides from the item and the chat flag.
            EXPECT_EQ(entry.at("selected"),
                      Preselection::startsSelected(item, expected.holdsChatHistory));
        }
    }

    CliMacTree mac;
    fs::path launchctl;
    test::ScopedEnvironment environment;
};

TEST_F(ScanCommandTest, jsonCarriesTheLibrarysItemsInItsOrderWithThePreselection) {
    const auto result = runCli({"--json", "scan", "com.example.tern"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto app = AppInventory::readBundle(mac.real("/Applications/Tern.app"));
    ASSERT_TRUE(app);
    const auto expected = expectedScan(*app);
    // The fixture holds what the test means: every confidence, a loaded
    // agent, a system item, a cask.
    ASSERT_EQ(expected.footprint.items().size(), 6u);
    ASSERT_EQ(expected.caskToken, "tern");
    const auto document = result.json();
    expectSameScan(document, *app, expected);

    const auto& items = document.at("items");
    // The Tern preferences plist comes first, and the last item is the low-confidence one, left
    // unselected.
    EXPECT_EQ(items[0].at("path"),
              mac.real("~/Library/Preferences/com.example.tern.plist").string());
    EXPECT_EQ(items.back().at("confidence"), "low");
    EXPECT_EQ(items.back().at("selected"), false);
    // Found by its non-null agent entry; it reads as loaded because the fake launchctl exits 0 for
    // its label.
    const auto agent = std::find_if(items.begin(), items.end(), [](const json& item) {
        return !item.at("launchAgent").is_null();
    });
    ASSERT_NE(agent, items.end());
    EXPECT_EQ(agent->at("launchAgent"),
              (json{{"label", "com.example.tern.helper"}, {"isLoaded", true}}));
}

// A bundle in ~/Downloads, named by path with a trailing slash, gives the same document as the
// library, with its plist as its one item.
TEST_F(ScanCommandTest, aBundleNamedByPathIsScannedAmongTheListedOnes) {
    const auto copy = mac.app("~/Downloads/Tern Lite.app", {.bundleID = "com.example.ternlite"});
    mac.plist("~/Library/Preferences/com.example.ternlite.plist", test::PlistEntries{});
    // A trailing slash names the same bundle.
    const auto result = runCli({"--json", "scan", copy.string() + "/"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto app = AppInventory::readBundle(copy);
    ASSERT_TRUE(app);
    const auto document = result.json();
    expectSameScan(document, *app, expectedScan(*app));
    EXPECT_EQ(document.at("items").size(), 1u);
}

// A TARGET written as a path is a path, even when a listed application
// gives exactly that text as its identifier.
struct PathSpellingCase {
    const char* name;
    const char* target;           // run in ~/Work, which holds Tern.app; "~/" made real
    const char* expectedBundleID; // null: no application there, refused
};

// Lets gtest name a case by its name field in failure messages.
void PrintTo(const PathSpellingCase& c, std::ostream* out) {
    *out << c.name;
}

class ScanCommandPathSpelling : public testing::TestWithParam<PathSpellingCase> {};

// Impostor takes the target text itself as its identifier, yet a path-like target still goes by
// path: "." and ".." name folders, not bundles, and are refused, while the rest lead to
// ~/Work/Tern.app.
TEST_P(ScanCommandPathSpelling, isNeverTakenForAnIdentifier) {
    const auto& c = GetParam();
    CliMacTree mac;
    mac.app("~/Work/Tern.app", {.bundleID = "com.example.tern"});
    std::string target = c.target;
    if (target.starts_with("~/"))
        target = mac.real(target).string();
    mac.app("/Applications/Impostor.app", {.bundleID = target});
    // Guards the fixture: the first listed app carries exactly the target as its ID.
    ASSERT_EQ(runCli({"--json", "apps"}).json().at(0).at("bundleID"), target);

    // Run from ~/Work so relative targets resolve against the folder holding Tern.app.
    const auto result = runCli({"--json", "scan", target}, {.workingFolder = mac.real("~/Work")});
    if (!c.expectedBundleID) {
        EXPECT_EQ(result.exitStatus, 2) << result.out;
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_THAT(result.err, HasSubstr("is neither the bundle identifier"));
        return;
    }
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.json().at("app").at("bundleID"), c.expectedBundleID);
    // Resolved once: the scanned bundle is where the path led, without "."
    // and "..".
    EXPECT_EQ(result.json().at("app").at("path"), mac.real("~/Work/Tern.app").string());
}

// The name generator uses each case's name, so test names read parentFolder, dotSlash and so on.
INSTANTIATE_TEST_SUITE_P(
    ScanCommand, ScanCommandPathSpelling,
    testing::Values(PathSpellingCase{"parentFolder", "..", nullptr},
                    PathSpellingCase{"workingFolder", ".", nullptr},
                    PathSpellingCase{"dotSlash", "./Tern.app", "com.example.tern"},
                    PathSpellingCase{"dotDotSlash", "../Work/Tern.app", "com.example.tern"},
                    PathSpellingCase{"absolute", "~/Work/Tern.app", "com.example.tern"}),
    [](const testing::TestParamInfo<PathSpellingCase>& param) { return param.param.name; });

TEST_F(ScanCommandTest, chatDataStartsUnselected) {
    // Any of the chat applications will do.
    const auto& chatIDs = SensitiveApps::chatBundleIDs();
    // The smallest ID is taken so every run picks the same application.
    const std::string chatID = *std::min_element(chatIDs.begin(), chatIDs.end());
    mac.app("/Applications/Chat.app", {.bundleID = chatID});
    mac.file("~/Library/Containers/" + chatID + "/Data/history.db", 8192);
    mac.plist("~/Library/Preferences/" + chatID + ".plist", test::PlistEntries{});

    const auto result = runCli({"--json", "scan", chatID});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto app = AppInventory::readBundle(mac.real("/Applications/Chat.app"));
    ASSERT_TRUE(app);
    const auto document = result.json();
    expectSameScan(document, *app, expectedScan(*app));
    EXPECT_EQ(document.at("holdsChatHistory"), true);
    // Two items, the container and the plist; only the Containers item starts unselected, since
    // the app holds chat history.
    ASSERT_EQ(document.at("items").size(), 2u);
    for (const auto& item : document.at("items"))
        EXPECT_EQ(item.at("selected"), item.at("kind") != "Containers") << item;

    const auto text = runCli({"scan", chatID});
    EXPECT_THAT(text.out, HasSubstr("This app keeps chat history on this Mac."));
}

TEST_F(ScanCommandTest, textGroupsLikeTheChecklistAndMarksWhatStartsSelected) {
    const auto result = runCli({"scan", "com.example.tern"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto& out = result.out;
    // Reports a missing heading as a failure; comparing the positions checks that the sections run
    // Application, certain, high confidence, check these, possibly related.
    const auto position = [&](const std::string& text) {
        const auto found = out.find(text);
        EXPECT_NE(found, std::string::npos) << "no " << text << " in\n" << out;
        return found;
    };
    EXPECT_THAT(out, testing::StartsWith("Tern  2.0\ncom.example.tern\n"));
    EXPECT_LT(position("\nApplication\n  [x]  /"), position("\nLeftovers — certain\n"));
    EXPECT_LT(position("\nLeftovers — certain\n"), position("\nLeftovers — high confidence\n"));
    EXPECT_LT(position("\nLeftovers — high confidence\n"), position("\nLeftovers — check these\n"));
    EXPECT_LT(position("\nLeftovers — check these\n"),
              position("\nPossibly related — not selected\n"));
    // The agent line is marked "loaded" and the system folder "system", and both are ticked.
    EXPECT_THAT(out, testing::ContainsRegex(
                         "\\[x\\]  ~/Library/LaunchAgents/com.example.tern.helper.plist +loaded"));
    EXPECT_THAT(out, testing::ContainsRegex("\\[x\\]  /[^\n]*Application Support/Tern +system"));
    EXPECT_THAT(out, testing::ContainsRegex(
                         "\\[ \\]  ~/Library/Preferences/ByHost/com.example.tern.0A1B2C.plist"));
    EXPECT_THAT(out, HasSubstr(":\n  brew uninstall --cask tern\n")); // whole, to be copied
    EXPECT_THAT(out, HasSubstr("\nSelected: 6 items · "));
    // With every location readable, no size carries the ≥ mark.
    EXPECT_THAT(out, testing::Not(HasSubstr("≥")));
}

TEST_F(ScanCommandTest, aTotalThatIsAMinimumCarriesTheMark) {
    // A cache folder the user may not read: its size is unknown.
    test::makeReachable(mac.fixtureFolder());
    const auto hidden = mac.folder("~/Library/Caches/com.example.tern.ShipIt");
    test::closeToUnprivilegedUser(hidden, fs::perms(0700));
    // Status and output come back joined into one string, with the status on the first line.
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"scan", "com.example.tern"});
        return std::to_string(result.exitStatus) + "\n" + result.out;
    });
    EXPECT_THAT(answer, testing::StartsWith("0\n")) << answer;
    // The run still exits 0, names the unread folder by its ~ path, and marks both the selected
    // size and the total as minimums with ≥.
    EXPECT_THAT(answer,
                HasSubstr("Some locations couldn\u2019t be read. Sizes shown are a minimum.\n"));
    EXPECT_THAT(answer, HasSubstr("  ~/Library/Caches/com.example.tern.ShipIt\n"));
    EXPECT_THAT(answer, testing::ContainsRegex("Selected: 6 items · ≥ [^\n]*Total: ≥ "));
}

// A login item inside Tern with an identifier of its own, and its
// container, which only the extended rules tie to Tern.
constexpr const char* loginItemContainer = "~/Library/Containers/com.example.TernLauncher";

TEST_F(ScanCommandTest, specifiedRulesGiveTheLeftoverScanAloneAndTheDefaultAddsTheExtendedOnes) {
    mac.app("/Applications/Tern.app/Contents/Library/LoginItems/Tern Launcher.app",
            {.bundleID = "com.example.TernLauncher"});
    mac.file(std::string(loginItemContainer) + "/Data/state.db", 8192);
    const auto app = AppInventory::readBundle(mac.real("/Applications/Tern.app"));
    ASSERT_TRUE(app);
    // Both expected answers come from the library on the same fixture, one for each rules value.
    const auto specified = expectedScan(*app, false);
    const auto extended = expectedScan(*app);
    // The fixture is what the test means: the extended rules add the
    // container, and nothing else.
    ASSERT_EQ(extended.footprint.items().size(), specified.footprint.items().size() + 1);

    // With --rules specified the document matches the leftover scan alone, and no item names a
    // rule.
    const auto alone = runCli({"--json", "scan", "com.example.tern", "--rules", "specified"});
    ASSERT_EQ(alone.exitStatus, 0) << alone.err;
    const auto aloneDocument = alone.json();
    expectSameScan(aloneDocument, *app, specified);
    for (const auto& item : aloneDocument.at("items"))
        EXPECT_TRUE(item.at("rule").is_null()) << item;

    const auto byDefault = runCli({"--json", "scan", "com.example.tern"});
    ASSERT_EQ(byDefault.exitStatus, 0) << byDefault.err;
    const auto document = byDefault.json();
    expectSameScan(document, *app, extended);
    const auto& items = document.at("items");
    // Located by its real path in the default run.
    const auto added = std::find_if(items.begin(), items.end(), [&](const json& item) {
        return item.at("path") == mac.real(loginItemContainer).string();
    });
    ASSERT_NE(added, items.end());
    EXPECT_EQ(added->at("rule"), "nested-bundle");
    EXPECT_EQ(added->at("confidence"), "high");
    EXPECT_EQ(added->at("selected"), true);
    // --rules extended prints exactly what the default does.
    EXPECT_EQ(runCli({"--json", "scan", "com.example.tern", "--rules", "extended"}).out,
              byDefault.out);

    // For people: the added item names its rule, a legend gives the rule's
    // reason, and every other line reads as the leftover scan's alone.
    const auto aloneText = runCli({"scan", "com.example.tern", "--rules", "specified"}).out;
    const auto text = runCli({"scan", "com.example.tern"}).out;
    EXPECT_THAT(aloneText, testing::Not(HasSubstr("extended rules")));
    // The container's size is shown in KB, and the next line gives its rule after a ↳ arrow
    // (U+21B3).
    EXPECT_THAT(text, testing::ContainsRegex(
                          "\\[x\\]  ~/Library/Containers/com.example.TernLauncher +[0-9.]+ KB\n"
                          "       \u21b3 nested-bundle\n"));
    EXPECT_THAT(text, HasSubstr("\nFound by the extended rules:\n  nested-bundle  Named after a "
                                "helper, extension or service inside the app\n"));
    // Every line of the specified text except the Selected line must appear unchanged in the
    // default text; that line is skipped because the extra item enters its count and size.
    std::istringstream lines(aloneText);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Selected: ")) {
            EXPECT_THAT(text, HasSubstr(line + "\n"));
        }
    }
}

// "Extended" shows that values match case for case, "specified,extended" that one value is taken
// rather than a list, and "" that an empty value is refused; the message quotes the value and adds
// the help hint.
TEST_F(ScanCommandTest, anUnknownRulesValueIsAUsageError) {
    for (const std::string value : {"all", "Extended", "specified,extended", ""}) {
        const auto result = runCli({"--json", "scan", "com.example.tern", "--rules", value});
        EXPECT_EQ(result.exitStatus, 2) << value;
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err, "dustwick-cli: scan: option '--rules' takes 'extended' or "
                              "'specified', not '" +
                                  value + "'\nRun 'dustwick-cli scan --help' for usage.\n");
    }
}

struct UnknownTarget {
    const char* name;
    const char* target; // a tree path, or taken as it is
};

class ScanCommandUnknownTarget : public testing::TestWithParam<UnknownTarget> {};

// Each target fails with exit 2, nothing on stdout and exactly one line on stderr, quoting the
// target as given once ~ is made real.
TEST_P(ScanCommandUnknownTarget, isRefusedWithTwoAndOneLine) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
    mac.folder("~/Library/Caches/com.example.tern");
    mac.file("~/notes.txt", 4096);
    mac.bundle("~/Nameless.app", {});
    std::string target = GetParam().target;
    if (target.starts_with("~/"))
        target = mac.real(target).string();
    const auto result = runCli({"--json", "scan", target});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_EQ(result.err, "dustwick-cli: scan: '" + target +
                              "' is neither the bundle identifier of a listed application nor an "
                              "application bundle\n");
}

// com.example.TERN is refused although Tern is listed as com.example.tern: identifiers match only
// in their exact case.
INSTANTIATE_TEST_SUITE_P(
    ScanCommand, ScanCommandUnknownTarget,
    testing::Values(UnknownTarget{"identifierInOtherCase", "com.example.TERN"},
                    UnknownTarget{"identifierNotInstalled", "com.example.gone"},
                    UnknownTarget{"folderThatIsNoBundle", "~/Library/Caches/com.example.tern"},
                    UnknownTarget{"file", "~/notes.txt"},
                    UnknownTarget{"missingPath", "~/Missing.app"},
                    UnknownTarget{"bundleWithoutIdentifier", "~/Nameless.app"},
                    UnknownTarget{"empty", ""}),
    [](const testing::TestParamInfo<UnknownTarget>& param) { return param.param.name; });

// No target and two targets are both usage errors with exit 2; the missing one adds the help hint,
// and the extra one names the surplus argument.
TEST(ScanCommand, needsExactlyOneTarget) {
    CliMacTree mac;
    auto result = runCli({"scan"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err,
              "dustwick-cli: scan: missing TARGET\nRun 'dustwick-cli scan --help' for usage.\n");
    result = runCli({"scan", "a", "b"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.err, testing::StartsWith("dustwick-cli: scan: unexpected argument 'b'\n"));
}

} // namespace
} // namespace dustwick
