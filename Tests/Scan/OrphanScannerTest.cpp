// SPDX-License-Identifier: MIT
#include "Scan/OrphanScanner.h"

#include "Platform/FileManager.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LaunchAgents.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/Matcher.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::LaunchJob;
using test::MacTree;
using Identities = std::vector<AppIdentity>;

// Installed identity shared by many cases; its vendor prefix is "com.acme.".
const AppIdentity acmeEditor{"com.acme.editor", "Acme Editor", {}};

// Returns the confidence of the item reported at url, or nullopt when the scan did not report that
// path, which the cases write as absent.
std::optional<Confidence> confidenceOf(const std::vector<LeftoverItem>& items,
                                       const fs::path& url) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const LeftoverItem& item) { return item.url == url; });
    if (found == items.end())
        return std::nullopt;
    return found->confidence;
}

// Item paths in the order the scan reported them, so that order itself can be compared.
std::vector<fs::path> urls(const std::vector<LeftoverItem>& items) {
    std::vector<fs::path> result;
    for (const LeftoverItem& item : items)
        result.push_back(item.url);
    return result;
}

// One entry in a fresh tree, and how the scan grades it with `installed` and
// with nothing installed, so that each row also shows that the identities
// are what hides or lowers the entry.
struct OrphanCase {
    const char* name;
    Identities installed;
    // Writes the entry into the fresh tree and returns the real path the scan must report.
    std::function<fs::path(MacTree&)> make;
    std::optional<Confidence> expected;
    // The grade when scanned with an empty installed list.
    std::optional<Confidence> withNothingInstalled;
};

// Lets gtest print a failing parameter by its name rather than its bytes.
void PrintTo(const OrphanCase& c, std::ostream* out) {
    *out << c.name;
}

// A single 4096-byte file.
std::function<fs::path(MacTree&)> file(std::string treePath) {
    return [treePath](MacTree& mac) { return mac.file(treePath, 4096); };
}

// The folder exists only through the file written inside it; the folder's path is returned, since
// the folder is the entry.
std::function<fs::path(MacTree&)> folder(std::string treePath) {
    return [treePath](MacTree& mac) {
        mac.file(treePath + "/data", 4096);
        return mac.real(treePath);
    };
}

// A launch job at `treePath`, described by `describe` (which may write its
// program into the tree first).
std::function<fs::path(MacTree&)> job(std::string treePath,
                                      std::function<LaunchJob(MacTree&)> describe) {
    // describe runs only when the case is built into a tree, so any program it writes lands in
    // that same tree.
    return [treePath, describe](MacTree& mac) { return mac.launchAgent(treePath, describe(mac)); };
}

class OrphanScannerCase : public testing::TestWithParam<OrphanCase> {};

// Each parameter gets its own tree, and one scanner scans it twice: once with the case's
// identities and once with none.
TEST_P(OrphanScannerCase, GradesTheEntry) {
    MacTree mac;
    const fs::path entry = GetParam().make(mac);
    const OrphanScanner scanner = OrphanScanner::forCurrentUser(mac.locations());
    // Sizes are not computed; only the confidence is compared.
    EXPECT_EQ(confidenceOf(scanner.scan(GetParam().installed, false).value().items, entry),
              GetParam().expected);
    EXPECT_EQ(confidenceOf(scanner.scan({}, false).value().items, entry),
              GetParam().withNothingInstalled);
}

// absent means the scan must not report the entry.
constexpr std::optional<Confidence> absent = std::nullopt;
constexpr Confidence low = Confidence::low;
constexpr Confidence medium = Confidence::medium;

// Each case runs as its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Entries, OrphanScannerCase,
    testing::Values(
        OrphanCase{"PreferenceOfAnInstalledApp",
                   {acmeEditor},
                   file("~/Library/Preferences/com.acme.editor.plist"),
                   absent,
                   medium},
        OrphanCase{"IdentifierInOtherLetterCase",
                   {{"com.Acme.Editor", "Acme Editor", {}}},
                   file("~/Library/Preferences/COM.ACME.EDITOR.plist"),
                   absent,
                   medium},
        OrphanCase{"StemExtendsTheIdentifier",
                   {acmeEditor},
                   folder("~/Library/Caches/com.acme.editor.ShipIt"),
                   absent,
                   medium},
        // Matching the name fails here (the name does not start with the
        // identifier); the stem still contains it.
        OrphanCase{"IdentifierInsideAContainerName",
                   {acmeEditor},
                   folder("~/Library/Containers/ABCDE12345.com.acme.editor.shared"),
                   absent,
                   medium},
        OrphanCase{"IdentifierAfterAnotherWord",
                   {acmeEditor},
                   folder("~/Library/Application Support/xcom.acme.editor.data"),
                   absent,
                   medium},
        // "com.acme.ed" ends inside the character d + U+0301: not contained.
        OrphanCase{"IdentifierEndingInsideACharacter",
                   {{"com.acme.ed", "Acme Ed", {}}},
                   file("~/Library/Preferences/com.acme.ed\u0301it.plist"),
                   low,
                   medium},
        OrphanCase{"IdentifierEndingBetweenCharacters",
                   {{"com.acme.ed", "Acme Ed", {}}},
                   file("~/Library/Preferences/com.acme.edit.plist"),
                   absent,
                   medium},
        OrphanCase{"ClaimedByTheAppsName",
                   {{"com.acme.editor", "Com Acme Widget App", {}}},
                   file("~/Library/Preferences/com.acme-widget.app.plist"),
                   absent,
                   medium},
        OrphanCase{"ClaimedByAnAlternativeName",
                   {{"org.other.tool", "Tool", {"Com Acme Widget App"}}},
                   file("~/Library/Preferences/com.acme-widget.app.plist"),
                   absent,
                   medium},
        OrphanCase{"AGenericNameClaimsNothing",
                   {{"org.other.tool", "Data", {}}},
                   file("~/Library/Preferences/d.a.ta.plist"),
                   medium,
                   medium},
        OrphanCase{"VendorStillHasAnApp",
                   {acmeEditor},
                   file("~/Library/Preferences/com.acme.painter.plist"),
                   low,
                   medium},
        OrphanCase{"VendorOfTheUnwrappedContainerName",
                   {acmeEditor},
                   folder("~/Library/Containers/ABCDE12345.group.com.acme.painter"),
                   low,
                   medium},
        // "com.acm." is no prefix of "com.acme.editor": the full stop counts.
        OrphanCase{"VendorPrefixEndsWithAFullStop",
                   {acmeEditor},
                   file("~/Library/Preferences/com.acm.painter.plist"),
                   medium,
                   medium},
        OrphanCase{"VendorOfATwoPieceStem",
                   {acmeEditor},
                   file("~/Library/Preferences/ABCDE12345.com.tool.plist"),
                   medium,
                   medium},
        OrphanCase{"SelfUpdateFrameworkService",
                   {acmeEditor},
                   folder("~/Library/Caches/org.sparkle-project.Sparkle"),
                   low,
                   low},
        OrphanCase{
            "AppleEntry", {}, file("~/Library/Preferences/com.apple.Safari.plist"), absent, absent},
        OrphanCase{"AppleEntryInOtherLetterCase",
                   {},
                   file("~/Library/Preferences/COM.Apple.finder.plist"),
                   absent,
                   absent},
        OrphanCase{"AppleContainer",
                   {},
                   folder("~/Library/Containers/ABCDE12345.com.apple.notes"),
                   absent,
                   absent},
        // Unwrapped, the name is Apple's identifier itself.
        OrphanCase{"AppleIdentifierInAContainer",
                   {},
                   folder("~/Library/Containers/ABCDE12345.com.apple"),
                   absent,
                   absent},
        OrphanCase{"AppleIdentifierInAGroupName",
                   {},
                   file("~/Library/Preferences/group.com.apple.plist"),
                   absent,
                   absent},
        // This application's own folder, which holds the record of its
        // removals, is nobody's leftover; a name that only starts like it
        // is an orphan like any other.
        OrphanCase{"OwnSupportFolder",
                   {},
                   folder("~/Library/Application Support/dev.fenmoor.dustwick"),
                   absent,
                   absent},
        OrphanCase{"OwnFolderInOtherLetterCase",
                   {},
                   folder("~/Library/Caches/Dev.Fenmoor.Dustwick"),
                   absent,
                   absent},
        OrphanCase{"NamedLikeTheOwnFolder",
                   {},
                   folder("~/Library/Application Support/dev.fenmoor.dustwickish"),
                   medium,
                   medium},
        OrphanCase{"NotKeyedByAnIdentifier",
                   {},
                   folder("~/Library/Application Support/Acme"),
                   absent,
                   absent},
        OrphanCase{"EmptyPieceInTheName",
                   {},
                   file("~/Library/Preferences/com..acme.plist"),
                   absent,
                   absent},
        OrphanCase{"GroupContainersAreNotSearched",
                   {},
                   folder("~/Library/Group Containers/ABCDE12345.com.gone.shared"),
                   absent,
                   absent},
        OrphanCase{"AgentWhoseProgramIsStillThere",
                   {},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // The agent's program exists, so the agent is still in use and not
                           // reported.
                           return LaunchJob{.program = mac.file("/opt/gone/agent", 4096).string()};
                       }),
                   absent,
                   absent},
        OrphanCase{"AgentWhoseProgramIsAFolder",
                   {},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // The first program argument is an existing folder, which still counts
                           // as present.
                           return LaunchJob{.programArguments = {mac.folder("/opt/gone").string()}};
                       }),
                   absent,
                   absent},
        OrphanCase{"AgentWhoseProgramIsGone",
                   {},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // This path is never written, so the program is gone and the agent is
                           // an orphan.
                           return LaunchJob{.program = mac.real("/opt/gone/agent").string()};
                       }),
                   medium,
                   medium},
        OrphanCase{"AgentWhoseProgramIsADanglingLink",
                   {},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // The link exists but points at nothing, which counts as a missing
                           // program.
                           return LaunchJob{
                               .program = mac.link("/opt/gone/agent", "/opt/missing").string()};
                       }),
                   medium,
                   medium},
        OrphanCase{"AgentWithARelativeProgram",
                   {},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree&) { return LaunchJob{.programArguments = {"gone-agent"}}; }),
                   medium,
                   medium},
        // Only launch agents are asked for their program.
        OrphanCase{"PreferenceNamingAnExistingProgram",
                   {},
                   job("~/Library/Preferences/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // The same job written into Preferences: its program is never checked,
                           // so the entry is reported though the program exists.
                           return LaunchJob{.program = mac.file("/opt/gone/agent", 4096).string()};
                       }),
                   medium,
                   medium},
        OrphanCase{"AgentOfAnInstalledVendor",
                   {{"com.gone.app", "Gone", {}}},
                   job("~/Library/LaunchAgents/com.gone.agent.plist",
                       [](MacTree& mac) {
                           // The program is missing, but the installed "com.gone.app" shares the
                           // prefix "com.gone.", so the agent is only low.
                           return LaunchJob{.program = mac.real("/opt/gone/agent").string()};
                       }),
                   low,
                   medium}),
    [](const auto& test) { return std::string(test.param.name); });

// Starts from every user root and removes group containers and application scripts; the scanner
// must hold exactly the rest, in the same order.
TEST(OrphanScannerTest, ForCurrentUserSearchesTheUsersRootsButGroupContainersAndScripts) {
    MacTree mac;
    std::vector<SearchRoot> expected = LeftoverCatalog::userRoots(mac.home());
    std::erase_if(expected, [](const SearchRoot& root) {
        return root.kind == LeftoverKind::groupContainers ||
               root.kind == LeftoverKind::applicationScripts;
    });
    // Guards the expectation itself: if the catalogue's user roots change in number, the test
    // stops before comparing.
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(OrphanScanner::forCurrentUser(mac.locations()).roots, expected);
}

TEST(OrphanScannerTest, WithoutSizesEveryItemIsUnmeasuredAndInDiscoveryOrder) {
    MacTree mac;
    std::set<fs::path> orphans;
    for (const char* name : {"com.zeta.one", "com.alpha.two", "com.mid.three", "com.beta.four"}) {
        orphans.insert(mac.file(std::string("~/Library/Preferences/") + name + ".plist", 8192));
        orphans.insert(
            mac.file(std::string("~/Library/Caches/") + name, 4096 * (orphans.size() + 1)));
        orphans.insert(mac.folder(std::string("~/Library/Application Support/") + name));
    }
    // Named for the installed identity, so it is claimed and must not show up.
    mac.file("~/Library/Caches/com.acme.editor", 4096);
    const OrphanScanner scanner = OrphanScanner::forCurrentUser(mac.locations());

    // Roots in their order, each in the order the file system lists it.
    std::vector<fs::path> expected;
    // The expected order is rebuilt from the file system's own listing, since the test cannot
    // assume the order in which a folder is listed.
    for (const SearchRoot& root : scanner.roots) {
        for (const fs::path& child :
             FileManager::contentsOfDirectory(root.url).value_or(std::vector<fs::path>{})) {
            if (orphans.contains(child))
                expected.push_back(child);
        }
    }
    // With computeSizes false, no item may carry a size, and none of these entries carries
    // launch-agent details.
    const auto items = scanner.scan({acmeEditor}, false).value().items;
    EXPECT_EQ(urls(items), expected);
    for (const LeftoverItem& item : items) {
        EXPECT_EQ(item.sizeBytes, std::nullopt) << item.url;
        EXPECT_EQ(item.launchAgent, std::nullopt) << item.url;
        // Every item is a direct child of one root, and its kind is that root's kind.
        const auto root =
            std::find_if(scanner.roots.begin(), scanner.roots.end(),
                         [&](const auto& r) { return r.url == item.url.parent_path(); });
        ASSERT_NE(root, scanner.roots.end()) << item.url;
        EXPECT_EQ(item.kind, root->kind) << item.url;
    }
}

// Two entries tie at 8192 bytes: the folder holding two 4096-byte files and the 8192-byte cache.
// Ties keep the order the roots are scanned in, Application Support before Caches, as do the two
// zero-byte entries, Preferences before Logs. An empty folder measures 0 rather than none.
TEST(OrphanScannerTest, WithSizesLargestFirstAndEqualSizesInDiscoveryOrder) {
    MacTree mac;
    mac.file("~/Library/Application Support/com.tie.first/a", 4096);
    mac.file("~/Library/Application Support/com.tie.first/b/c", 4096);
    mac.file("~/Library/Caches/com.tie.second", 8192);
    mac.file("~/Library/Preferences/com.big.one.plist", 12288);
    mac.file("~/Library/Preferences/com.empty.file.plist", 0);
    mac.folder("~/Library/Logs/com.empty.folder");
    const std::vector<LeftoverItem> expected{
        {mac.real("~/Library/Preferences/com.big.one.plist"), LeftoverKind::preferences, medium,
         12288, std::nullopt},
        {mac.real("~/Library/Application Support/com.tie.first"), LeftoverKind::applicationSupport,
         medium, 8192, std::nullopt},
        {mac.real("~/Library/Caches/com.tie.second"), LeftoverKind::caches, medium, 8192,
         std::nullopt},
        {mac.real("~/Library/Preferences/com.empty.file.plist"), LeftoverKind::preferences, medium,
         0, std::nullopt},
        {mac.real("~/Library/Logs/com.empty.folder"), LeftoverKind::logs, medium, 0, std::nullopt},
    };
    // Findings pairs the items with the unreadable paths, of which there are none here.
    EXPECT_EQ(OrphanScanner::forCurrentUser(mac.locations()).scan({}, true).value(),
              (Findings<LeftoverItem>{expected, {}}));
}

// A root that exists but cannot be listed is skipped and said to be
// unreadable; a missing root is simply empty.
TEST(OrphanScannerTest, RootsThatCannotBeListedAreSkipped) {
    // Caches is a file here, so listing it fails; Preferences is never created.
    MacTree mac;
    mac.file("~/Library/Caches", 4096); // a file where the folder belongs
    mac.file("~/Library/Logs/com.gone.log", 4096);
    // Roots given directly, in this order, instead of the user's full set.
    const OrphanScanner scanner{{
        {LeftoverKind::caches, mac.real("~/Library/Caches")},
        {LeftoverKind::preferences, mac.real("~/Library/Preferences")}, // missing
        {LeftoverKind::logs, mac.real("~/Library/Logs")},
    }};
    // Only the log under the third root is found, and the missing root adds no unreadable path.
    const auto found = scanner.scan({}, true).value();
    EXPECT_EQ(urls(found.items), std::vector{mac.real("~/Library/Logs/com.gone.log")});
    EXPECT_EQ(found.unreadableURLs, std::vector{mac.real("~/Library/Caches")});
}

// The unreadable root and the unmeasurable entry are both said to be
// unreadable, in path order.
TEST(OrphanScannerTest, AsAnotherUserUnreadableRootsAreSkippedAndUnmeasurableEntriesKept) {
    // The tree is made reachable so another user can walk it; then two places are closed with
    // 0700. The Caches root hides its cache entirely, while the Application Support folder is
    // still listed by its parent but cannot be measured.
    MacTree mac;
    test::makeReachable(mac.fixtureFolder());
    mac.file("~/Library/Caches/com.hidden.cache", 4096);
    mac.file("~/Library/Application Support/com.locked.app/data", 4096);
    mac.file("~/Library/Preferences/com.open.app.plist", 8192);
    test::closeToUnprivilegedUser(mac.real("~/Library/Caches"), fs::perms(0700));
    test::closeToUnprivilegedUser(mac.real("~/Library/Application Support/com.locked.app"),
                                  fs::perms(0700));

    // The scan runs as that user, and its result is turned into text so only a string comes back.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        std::ostringstream out;
        const auto found = OrphanScanner::forCurrentUser(mac.locations()).scan({}, true).value();
        for (const LeftoverItem& item : found.items) {
            out << item.url.filename().string() << ' '
                << (item.sizeBytes ? std::to_string(*item.sizeBytes) : "unmeasured") << '\n';
        }
        for (const fs::path& url : found.unreadableURLs)
            out << "unreadable " << url.lexically_relative(mac.home()).string() << '\n';
        return out.str();
    });
    // The unmeasured item comes after the measured one, and the hidden cache appears nowhere.
    EXPECT_EQ(answer, "com.open.app.plist 8192\ncom.locked.app unmeasured\n"
                      "unreadable Library/Application Support/com.locked.app\n"
                      "unreadable Library/Caches\n");
}

// Progress counts the entries listed and the items measured below them; a
// stop, before the scan or at its first entry, answers `Stopped`.
TEST(OrphanScannerTest, ProgressCountsWhatIsVisitedAndAStopEndsTheScan) {
    // Three entries are listed in all; "unkeyed.log" has no stem, so two items are found.
    MacTree mac;
    mac.file("~/Library/Preferences/com.gone.app.plist", 4096);
    mac.file("~/Library/Caches/com.gone.app/a", 4096);
    mac.file("~/Library/Caches/com.gone.app/b/c", 4096);
    mac.file("~/Library/Logs/unkeyed.log", 4096);
    const OrphanScanner scanner = OrphanScanner::forCurrentUser(mac.locations());

    for (const bool computeSizes : {false, true}) {
        std::int64_t total = 0;
        // Progress may arrive in several calls; only the sum is checked.
        const auto found =
            scanner.scan({}, computeSizes, {.progress = [&](std::int64_t n) { total += n; }});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->items.size(), 2u);
        // Three entries; the cache holds three items.
        EXPECT_EQ(total, computeSizes ? 6 : 3) << computeSizes;
    }

    // First with a stop already requested, then with a stop requested from inside the first
    // progress report; sizes are on in both.
    for (const bool beforeItStarts : {true, false}) {
        std::stop_source source;
        if (beforeItStarts)
            source.request_stop();
        // The progress callback requests the stop itself, so the scan must notice it after that
        // report.
        const auto found = scanner.scan(
            {}, true,
            {.stop = source.get_token(), .progress = [&](std::int64_t) { source.request_stop(); }});
        ASSERT_FALSE(found) << beforeItStarts;
        EXPECT_EQ(found.error(), Stopped{});
    }
}

// The scan as its rules read, every identity asked in turn: the reference
// the indexed scan must agree with.
bool containsOnCharacterBoundaries(std::string_view text, std::string_view part) {
    if (part.empty())
        return false; // an empty identifier is never looked for
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
        if (text.substr(start, part.size()) == part && Unicode::isGraphemeBoundary(text, start) &&
            Unicode::isGraphemeBoundary(text, start + part.size()))
            return true;
    }
    return false;
}

// Applies the rules in order to each direct child of each root. Unlistable roots are skipped
// without recording their paths, so only items are compared with the scanner.
std::vector<LeftoverItem> plainScan(const OrphanScanner& scanner, const Identities& installed,
                                    bool computeSizes) {
    std::vector<LeftoverItem> result;
    for (const SearchRoot& root : scanner.roots) {
        const auto children = FileManager::contentsOfDirectory(root.url);
        if (!children)
            continue;
        for (const fs::path& child : *children) {
            const std::string name = child.filename().string();
            // Entries without a bundle-identifier stem, such as "Acme", are never orphans.
            const auto stem = Matcher::bundleIDStem(name);
            if (!stem)
                continue;
            // Team and group prefixes come off for the Apple and vendor checks, while the identity
            // check below uses the stem itself.
            const std::string unwrapped = Matcher::unwrapContainerName(*stem);
            const auto isApples = [](const std::string& text) {
                return text == "com.apple" || Unicode::hasPrefix(text, "com.apple.");
            };
            // Either form may be Apple's; "ABCDE12345.com.apple" unwraps to "com.apple" itself.
            if (isApples(*stem) || isApples(unwrapped))
                continue;
            bool claimed = false;
            // Every identity is tried. One claims the entry by matching its name, or when its
            // lowered identifier lies inside the stem on character boundaries, e.g.
            // "com.acme.editor" inside "abcde12345.com.acme.editor.shared".
            for (const AppIdentity& identity : installed) {
                claimed =
                    claimed || Matcher::match(name, identity).has_value() ||
                    containsOnCharacterBoundaries(*stem, Unicode::lowercasedNFC(identity.bundleID));
            }
            if (claimed)
                continue;
            // Only launch agents are asked for a program. An agent is dropped when its program
            // exists, and kept when no existing program is found.
            if (root.kind == LeftoverKind::launchAgents) {
                const auto program = LaunchAgents::program(child);
                if (program && FileManager::fileExists(*program))
                    continue;
            }
            // The vendor prefix is the first one or two pieces of the unwrapped name, each
            // followed by a full stop. "com.acme.painter" gives "com.acme.", which
            // "com.acme.editor" starts with, while "com.acm.painter" gives "com.acm.", which it
            // does not.
            const auto pieces = Unicode::fullStopPieces(unwrapped, false);
            std::string prefix = std::string(pieces[0]) + ".";
            if (pieces.size() > 1)
                prefix += std::string(pieces[1]) + ".";
            bool vendorInstalled = false;
            for (const AppIdentity& identity : installed)
                vendorInstalled =
                    vendorInstalled ||
                    Unicode::hasPrefix(Unicode::lowercasedNFC(identity.bundleID), prefix);
            // A stem starting with one of OrphanScanner's framework service prefixes is low even
            // with nothing installed.
            bool framework = false;
            for (std::string_view service : OrphanScanner::frameworkServicePrefixes)
                framework = framework || Unicode::hasPrefix(*stem, service);
            // medium only when neither lowering applies; both at once still give low.
            const Confidence confidence = !vendorInstalled && !framework ? medium : low;
            // The allocated size of the entry, whatever it holds; without computeSizes every item
            // stays unmeasured.
            const auto size = computeSizes ? FileSize::allocatedSize(child).value() : std::nullopt;
            result.push_back({child, root.kind, confidence, size, std::nullopt});
        }
    }
    // Largest first, with unmeasured items counted as 0; the stable sort keeps discovery order
    // among equal sizes.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
    });
    return result;
}

// Small random trees of the shapes that decide the rules: identifiers in
// other letter case, under team and group prefixes, with endings and helper
// words, extended, cut short, non-ASCII (composed, decomposed, with marks
// that end a character elsewhere), names that match by name, launch jobs
// whose programs exist or not, and identities with two pieces or none.
class RandomTree {
public:
    // Seeded, so each seed rebuilds the same identities and tree and a failing seed can be
    // replayed.
    explicit RandomTree(std::uint32_t seed) : m_random(seed) {}

    // Zero to five identities. Some identifiers have only two pieces, are empty, or end in
    // ".plist" or ".beta".
    Identities identities() {
        Identities result(number(0, 5));
        for (AppIdentity& identity : result) {
            identity.bundleID = oneOf<std::string>(
                {identifier(), identifier(), identifier(), tld() + "." + vendor(), "",
                 identifier() + ".beta", identifier() + ".plist"});
            identity.name = oneOf<std::string>(names());
            if (chance(3))
                identity.altNames.push_back(oneOf<std::string>(names()));
        }
        return result;
    }

    // Entries written into `mac`; `installed` lends identifiers to some.
    void write(MacTree& mac, const Identities& installed) {
        // Group Containers is not among the scanner's roots, so nothing written there may be
        // reported. Entries under ByHost make a "ByHost" folder in Preferences, which has no stem.
        static const std::vector<std::string> roots{
            "~/Library/Preferences",         "~/Library/Caches",          "~/Library/Containers",
            "~/Library/Application Support", "~/Library/LaunchAgents",    "~/Library/Logs",
            "~/Library/Preferences/ByHost",  "~/Library/Group Containers"};
        // Up to fourteen entries, fewer when a path repeats.
        for (int count = number(0, 14); count > 0; --count) {
            const std::string root = oneOf(roots);
            const std::string path = root + "/" + entryName(installed);
            // m_written spans every write into this tree.
            if (!m_written.insert(path).second)
                continue; // a file and a folder cannot share one name
            // Three in four launch-agent entries are launch jobs. The rest, and every entry
            // elsewhere, are files of 0 to 3 pages or folders holding 0 to 2 pages, with equal
            // chance, so equal and zero sizes are common.
            if (root == "~/Library/LaunchAgents" && !chance(4))
                mac.launchAgent(path, launchJob(mac));
            else if (chance(2))
                mac.file(path, 4096 * number(0, 3));
            else
                mac.file(path + "/data", 4096 * number(0, 2));
        }
    }

private:
    // Both bounds are included.
    int number(int first, int last) { return std::uniform_int_distribution(first, last)(m_random); }
    // True on average once in oneIn draws.
    bool chance(int oneIn) { return number(1, oneIn) == 1; }
    template <class T>
    T oneOf(const std::vector<T>& values) {
        // Each element with equal chance; values must not be empty.
        return values[static_cast<std::size_t>(number(0, static_cast<int>(values.size()) - 1))];
    }

    // Chosen to meet entry names once normalised. "Com Acme Widget App" and "com.acme-widget.app"
    // both become "comacmewidgetapp", "Data" meets "d.a.ta", and "Ed" and "" try short and empty
    // names.
    static std::vector<std::string> names() {
        return {"Acme Editor",
                "Com Acme Editor",
                "Com Acme Widget App",
                "Data",
                "Ed",
                "",
                "日本 Editor",
                "Café",
                "com-acme-ed"};
    }
    // "COM" checks that the first piece is compared without case.
    std::string tld() { return oneOf<std::string>({"com", "org", "io", "COM"}); }
    // Vendors that share a start ("acm", "acme"), differ only in case, or spell é composed and
    // decomposed.
    std::string vendor() {
        return oneOf<std::string>(
            {"acme", "Acme", "acm", "globex", "caf\u00E9", "cafe\u0301", "日本", "ed"});
    }
    std::string product() {
        return oneOf<std::string>(
            {"editor", "Editor", "ed", "ed\u0301it", "edit", "painter", "helper", "\u0301x"});
    }
    // Always three pieces, so every generated identifier has a vendor.
    std::string identifier() { return tld() + "." + vendor() + "." + product(); }

    // Two draws in five reuse an installed identifier, one a fresh identifier, one a fixed name
    // from the cases above, and one another shape, mostly without a stem.
    std::string entryName(const Identities& installed) {
        std::string base;
        switch (number(0, 4)) {
        case 0:
        case 1:
            // installed is checked first because oneOf needs a non-empty list; an empty identifier
            // also falls back to a fresh one.
            base = installed.empty() ? "" : oneOf(installed).bundleID;
            if (base.empty())
                base = identifier();
            if (chance(3))
                std::transform(base.begin(), base.end(), base.begin(), [](char c) {
                    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                });
            break;
        case 2:
            base = identifier();
            break;
        case 3:
            base = oneOf<std::string>({"com.apple.Safari", "org.sparkle-project.Sparkle",
                                       "com.acme-widget.app", "d.a.ta", "com.tool"});
            break;
        default:
            base = oneOf<std::string>({"Acme Editor", "Foo", "com..foo", "x.y", "日本.ed.x"});
            break;
        }
        // "x" glued to the front gives names like "xcom.acme.editor", which only containment in
        // the stem can claim.
        const std::string prefix =
            oneOf<std::string>({"", "", "", "ABCDE12345.", "group.", "ABCDE12345.group.", "x"});
        // Endings the stem strips, helper words, a ByHost-style number, and ".d", which is none of
        // these.
        const std::string suffix = oneOf<std::string>(
            {"", "", ".plist", ".savedState", ".plist.lockfile", ".ShipIt", ".beta", ".12345.plist",
             ".helper.plist", ".binarycookies", ".savedState.plist", ".d"});
        return prefix + base + suffix;
    }

    // Jobs share four program paths, so one job may find a program written for another; a
    // "-missing" path is never written.
    LaunchJob launchJob(MacTree& mac) {
        const std::string program = "/opt/program" + std::to_string(number(0, 3));
        switch (number(0, 3)) {
        case 0:
            return {.program = mac.file(program, 4096).string()};
        case 1:
            return {.program = mac.real(program + "-missing").string()};
        case 2:
            return {.programArguments = {"relative-program"}};
        default:
            // A job with a label and no program.
            return {.label = "no.program.here"};
        }
    }

    std::mt19937 m_random;
    // Paths already written into this tree.
    std::set<std::string> m_written;
};

// Three hundred seeded trees, with sizes computed for every third, so measurement and the size
// sort are compared too; unreadable paths are not compared.
TEST(OrphanScannerTest, AgreesWithTheRulesAppliedOneIdentityAtATime) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        RandomTree random(seed);
        MacTree mac;
        const Identities installed = random.identities();
        random.write(mac, installed);
        const bool computeSizes = seed % 3 == 0;
        const OrphanScanner scanner = OrphanScanner::forCurrentUser(mac.locations());
        const auto expected = plainScan(scanner, installed, computeSizes);
        // The seed and identities are printed so a failure can be reproduced.
        ASSERT_EQ(scanner.scan(installed, computeSizes).value().items, expected)
            << "seed " << seed << ", installed " << testing::PrintToString(installed);
    }
}

} // namespace
} // namespace dustwick
