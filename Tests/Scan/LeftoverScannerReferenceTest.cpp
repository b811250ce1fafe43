// SPDX-License-Identifier: MIT
// The scanner against a plain version of its rules, on random trees.
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Scan/FileSize.h"
#include "Scan/LaunchAgents.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/Matcher.h"
#include "Support/FakeLaunchctl.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// The scan exactly as its rules read, one step after the other, with the
// matcher's plain functions and nothing prepared or indexed: slow and
// obviously right.
struct ReferenceScan {
    // The target whose leftovers are sought; held by reference, like `launchctl` and `onError`, so
    // each ReferenceScan lives only as long as the values it was built from.
    const AppIdentity& identity;
    const fs::path& launchctl;
    bool computeSizes;
    // Receives every listing failure that `entries` reports, and is also handed to
    // FileSize::allocatedSize when sizes are measured.
    const ErrorHandler& onError;
    // Both vectors start empty and are filled by `run`, so `run` is meant to be called once per
    // ReferenceScan: a second call would append the same rivals and items again.
    std::vector<AppIdentity> rivals;
    std::vector<LeftoverItem> items;

    static std::string lower(std::string_view text) {
        return Unicode::nfc(Unicode::lowercased(text));
    }

    // The folder's children; a missing folder is empty without a report
    // when `missingIsEmpty`.
    std::vector<fs::path> entries(const fs::path& folder, bool missingIsEmpty) const {
        // Any successful listing is returned as is, even an empty one.
        auto children = FileManager::contentsOfDirectory(folder);
        if (children)
            return *children;
        // Only with `missingIsEmpty`, and only for the two error codes tested here, is a failure
        // silent; every other failure goes to `onError`, when one is set, and reads as an empty
        // folder.
        if (missingIsEmpty && (children.error().isCocoa(260) || children.error().isCocoa(4)))
            return {};
        if (onError)
            onError(folder, children.error());
        return {};
    }

    // A rival claims a name only when its lowercased identifier has more graphemes than the
    // target's and Matcher::isKeyedBy holds for the lowercased name. Shorter or equally long
    // rivals never claim, so with target com.acme.editor the rival com.acme is ignored here.
    bool claimedByRival(const std::string& name) const {
        for (const AppIdentity& rival : rivals) {
            const std::string r = lower(rival.bundleID);
            if (Unicode::graphemeCount(r) > Unicode::graphemeCount(identity.bundleID) &&
                Matcher::isKeyedBy(lower(name), r))
                return true;
        }
        return false;
    }

    // `c` joins the normalised vendor and child names and `n` is the normalised child alone. Any
    // rival name that normalises to a non-empty string canonically equal to `c`, or byte-equal to
    // `n`, claims the child: under vendor "Acme", a rival named "Editor" claims the child
    // "Editor".
    bool claimedByRivalName(const std::string& vendorDir, const std::string& childName) const {
        const std::string c = Matcher::normalize(vendorDir) + Matcher::normalize(childName);
        const std::string n = Matcher::normalize(childName);
        for (const AppIdentity& rival : rivals) {
            for (const std::string& name : rival.allNames()) {
                const std::string m = Matcher::normalize(name);
                if (!m.empty() && (Unicode::canonicallyEqual(m, c) || m == n))
                    return true;
            }
        }
        return false;
    }

    // Sizes are measured only when the scan was asked for them. Launch-agent details are looked up
    // only for items of the launchAgents kind, so items of every other kind carry none.
    void add(const fs::path& url, LeftoverKind kind, Confidence confidence) {
        items.push_back(
            {url, kind, confidence,
             computeSizes ? FileSize::allocatedSize(url, onError).value() : std::nullopt,
             kind == LeftoverKind::launchAgents ? LaunchAgents::info(url, launchctl)
                                                : std::nullopt});
    }

    // The rules are applied in a fixed order: group containers, then a direct match, then a vendor
    // folder. The first rule that applies to an entry decides it, because each branch ends in
    // `continue`.
    std::vector<LeftoverItem> run(const std::vector<SearchRoot>& roots,
                                  const std::vector<AppIdentity>& installed) {
        // The rivals.
        for (const AppIdentity& other : installed) {
            // Installed applications whose identifier equals the target's after lowercasing and
            // NFC are not rivals: "COM.ACME.EDITOR" is the target itself when the target is
            // "com.acme.editor".
            if (lower(other.bundleID) != lower(identity.bundleID))
                rivals.push_back(other);
        }
        // Every entry of every root.
        for (const SearchRoot& root : roots) {
            // Roots are listed with `missingIsEmpty`, so a missing root adds nothing and reports
            // nothing.
            for (const fs::path& url : entries(root.url, true)) {
                const std::string name = FilePath::lastPathComponent(url);
                // Group containers.
                if (root.kind == LeftoverKind::groupContainers) {
                    // Group containers are judged only by matchGroupContainer and the
                    // longer-identifier claim. They never reach the name-ambiguity check or the
                    // vendor rule.
                    const auto c = Matcher::matchGroupContainer(name, identity);
                    if (c && !claimedByRival(name))
                        add(url, root.kind, *c);
                    continue;
                }
                // A match.
                if (const auto c = Matcher::match(name, identity)) {
                    // A name-based match is dropped when some rival's name matches the entry too.
                    // An example is a folder "Notes" when two installed applications are both
                    // named Notes.
                    const bool ambiguous =
                        Matcher::nameMatches(name, identity) &&
                        std::any_of(rivals.begin(), rivals.end(), [&](const AppIdentity& rival) {
                            return Matcher::nameMatches(name, rival);
                        });
                    if (!ambiguous && !claimedByRival(name))
                        add(url, root.kind, *c);
                    // A matched entry is never opened as a vendor folder, even when it is dropped
                    // as ambiguous or claimed.
                    continue;
                }
                // A vendor folder.
                if (root.kind != LeftoverKind::applicationSupport &&
                    root.kind != LeftoverKind::caches && root.kind != LeftoverKind::logs)
                    continue;
                // Without a vendor token nothing is opened. The folder's normalised name must be
                // canonically equal to the token, so "ACME" and "ac-me" are opened only if
                // normalize turns them into the token.
                const auto v = Matcher::vendorToken(identity.bundleID);
                if (!v || !Unicode::canonicallyEqual(*v, Matcher::normalize(name)))
                    continue;
                const auto properties = FileManager::itemProperties(url);
                // A failed property lookup, or anything not reported as a directory, skips the
                // entry without a report.
                if (!properties || !properties->isDirectory)
                    continue;
                // Children are listed without `missingIsEmpty`, so every failure to list an opened
                // vendor folder is reported.
                for (const fs::path& child : entries(url, false)) {
                    const std::string childName = FilePath::lastPathComponent(child);
                    const auto cc = Matcher::matchVendorChild(name, childName, identity);
                    // A child is offered only when neither rival check claims it: not by a longer
                    // identifier, and not by a rival's name.
                    if (cc && !claimedByRival(childName) && !claimedByRivalName(name, childName))
                        add(child, root.kind, *cc);
                }
            }
        }
        // Highest confidence first, then by path, compared in NFC.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            // Equal confidences fall back to the NFC form of the path. Because the sort is stable,
            // two paths with equal NFC forms, such as a composed and a decomposed name in one
            // folder, keep the order in which they were visited.
            return a.confidence != b.confidence
                       ? a.confidence > b.confidence
                       : Unicode::nfc(a.url.native()) < Unicode::nfc(b.url.native());
        });
        return items;
    }
};

// Random applications and random Library entries made of a few words, so
// that identifiers, names and vendors collide often.
class RandomMac {
public:
    // All randomness comes from this one generator seeded by the test, so a failing seed rebuilds
    // the same tree in the same build.
    explicit RandomMac(unsigned seed) : m_random(seed) {}

    AppIdentity identity() {
        const std::string vendor = pick(vendors());
        const std::string product = pick(products());
        std::string bundleID;
        // Case 0 and case 1 each come up one time in five; the default case comes up three times
        // in five.
        switch (below(5)) {
        case 0:
            bundleID = vendor + "." + product; // two pieces: no vendor token
            break;
        case 1:
            bundleID = "com." + vendor + "." + product + "." + pick(suffixWords());
            break;
        default:
            bundleID = "com." + vendor + "." + product;
            break;
        }
        if (chance(0.2))
            bundleID = upper(bundleID);
        // "Helper" and "app" are open to every application, so unrelated applications often share
        // a name.
        const std::vector<std::string> names = {vendor + " " + product, product, vendor + product,
                                                "Helper", "app"};
        AppIdentity result{bundleID, pick(names), {}};
        if (chance(0.3))
            result.altNames.push_back(pick(names));
        return result;
    }

    // An entry name for a root, keyed by or named after one of `apps`.
    std::string entryName(const std::vector<AppIdentity>& apps, LeftoverKind kind) {
        // The first application is the target: most entries concern it.
        const AppIdentity& app = chance(0.5) ? apps.front() : pick(apps);
        // Group containers draw only cases 0 to 2. Other roots draw 0 to 4, and cases 1 and 3 both
        // give an identifier with an ending, so that shape is drawn two times in five.
        switch (below(kind == LeftoverKind::groupContainers ? 3 : 5)) {
        case 0:
            // Wraps the identifier in a prefix and a suffix, for example "group." +
            // "com.acme.Editor" + ".shared".
            return pick(std::vector<std::string>{"ABCDE12345.", "group.", "ABCDE12345.group.",
                                                 "Team.", "x", "com."}) +
                   maybeUpper(app.bundleID) +
                   pick(std::vector<std::string>{"", ".shared", ".helper", "2"});
        case 1:
        case 3:
            return maybeUpper(app.bundleID) + pick(endings());
        case 2:
            return pick(std::vector<std::string>{"Logs", "com.other.thing", ".hidden", "x",
                                                 "Helper", "Sync"});
        default:
            return maybeUpper(pick(app.allNames())) +
                   pick(std::vector<std::string>{"", ".app", ".plist", " ", "-2"});
        }
    }

    // A vendor folder's name (often one that normalises to the target's
    // vendor token) and the names inside it.
    std::string vendorName(const AppIdentity& target) {
        const auto token = Matcher::vendorToken(target.bundleID);
        if (token && chance(0.6)) {
            std::string name = *token;
            if (chance(0.3))
                name = upper(name);
            // A separator goes after the second character, so "acme" becomes "ac-me" or "ac me".
            if (chance(0.2) && name.size() > 2)
                name.insert(2, pick(std::vector<std::string>{"-", " ", "_", "."}));
            return name;
        }
        return pick(std::vector<std::string>{"acme", "Acme", "ACME", "acme-corp", "AcmeCorp",
                                             "Caf\u00E9", "cafe\u0301", "globex", "Globex Inc"});
    }
    std::string childName(const std::vector<AppIdentity>& apps) {
        if (chance(0.4)) {
            // The last word of an application's name: "Editor" of "Acme Editor".
            const AppIdentity& app = chance(0.5) ? apps.front() : pick(apps);
            const std::string name = pick(app.allNames());
            // Without a space, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
            // kept: "Notes" stays "Notes" and "Acme Editor" gives "Editor".
            return name.substr(name.rfind(' ') + 1);
        }
        return entryName(apps, LeftoverKind::caches);
    }

    // Applications made to contend with `target`: longer identifiers that
    // key its entries, a shorter one, the same identifier in other letters,
    // the same name.
    std::vector<AppIdentity> rivalsOf(const AppIdentity& target) {
        std::vector<AppIdentity> rivals;
        if (chance(0.4))
            rivals.push_back({target.bundleID + "." + pick(suffixWords()), "Other One", {}});
        if (chance(0.2))
            rivals.push_back({"com." + target.bundleID, "Other Two", {}});
        if (chance(0.2))
            rivals.push_back({target.bundleID.substr(0, target.bundleID.rfind('.')), "Short", {}});
        // Differs only in case, so ReferenceScan::run does not count it as a rival.
        if (chance(0.1))
            rivals.push_back({upper(target.bundleID), "Same Identifier", {}});
        if (chance(0.4))
            rivals.push_back({"org.other." + pick(products()), pick(target.allNames()), {}});
        if (chance(0.2)) {
            // Same wrap as in childName: a one-word name is used whole.
            const std::string name = target.name.substr(target.name.rfind(' ') + 1);
            rivals.push_back({"net.some." + name, name, {}});
        }
        return rivals;
    }

    bool chance(double probability) {
        return std::uniform_real_distribution<double>(0, 1)(m_random) < probability;
    }
    // `count` must be at least 1. With zero, `count - 1` wraps, and `pick` on an empty vector
    // would index past its end.
    std::size_t below(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }
    template <class T>
    const T& pick(const std::vector<T>& values) {
        return values[below(values.size())];
    }

private:
    static const std::vector<std::string>& vendors() {
        static const std::vector<std::string> words{"acme",      "Acme",      "globex",
                                                    "acme-corp", "caf\u00E9", "Cafe\u0301"};
        return words;
    }
    static const std::vector<std::string>& products() {
        static const std::vector<std::string> words{"Editor", "Notes", "Studio",
                                                    "Arc",    "Sync",  "\u00C9dition"};
        return words;
    }
    static const std::vector<std::string>& suffixWords() {
        static const std::vector<std::string> words{"helper", "beta", "ShipIt", "agent"};
        return words;
    }
    static const std::vector<std::string>& endings() {
        static const std::vector<std::string> words{
            "",        ".plist",       ".helper",     ".Helper.plist", ".ShipIt",         ".beta",
            ".Canary", ".12345.plist", ".",           ".savedState",   ".plist.lockfile", ".sfl3",
            "2.plist", ".web.data",    ".agent.plist"};
        return words;
    }
    static std::string upper(std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    }
    std::string maybeUpper(const std::string& text) { return chance(0.2) ? upper(text) : text; }

    std::mt19937 m_random;
};

// Builds one random tree for `apps` (the target first) and answers what was
// written, for the failure message. Files occupy space only when `sized`:
// removing the others costs less.
std::string buildTree(MacTree& mac, RandomMac& random, const std::vector<AppIdentity>& apps,
                      const std::vector<SearchRoot>& roots, bool withLaunchAgents, bool sized) {
    // `written` collects each claimed path relative to the fixture, one per line, for the failure
    // trace. `used` holds every path claimed so far.
    std::string written;
    std::set<fs::path> used;
    // Whether something above `path` was written as a file.
    const auto blocked = [&](const fs::path& path) {
        // Walks up to, but not including, the fixture folder. A claimed ancestor blocks the path
        // only if it is not a directory now, for example a vendor folder that was written as a
        // file.
        for (fs::path above = path.parent_path(); above != mac.fixtureFolder();
             above = above.parent_path()) {
            if (used.contains(above) && !fs::is_directory(above))
                return true;
        }
        return false;
    };
    // A path is written once, and never below a file.
    const auto claim = [&](const fs::path& path) {
        // symlink_status makes an existing link count as taken even when its target is missing.
        // The set insert rejects a path drawn twice.
        if (blocked(path) || fs::exists(fs::symlink_status(path)) || !used.insert(path).second)
            return false;
        written += path.lexically_relative(mac.fixtureFolder()).string() + "\n";
        return true;
    };
    const auto entry = [&](const fs::path& path, bool folder) {
        if (!claim(path))
            return;
        if (folder)
            mac.folder(path);
        else
            mac.file(path, sized && random.chance(0.5) ? 4096 : 0);
    };

    for (const SearchRoot& root : roots) {
        // A root is also skipped when an earlier entry already took its path or sits above it as a
        // file.
        if (random.chance(0.15) || blocked(root.url) || used.contains(root.url))
            continue; // a missing root
        if (random.chance(0.03)) {
            entry(root.url, false); // a root that is a file
            continue;
        }
        mac.folder(root.url);
        const std::size_t count = random.below(5);
        for (std::size_t i = 0; i < count; ++i) {
            if (random.chance(0.2)) {
                // Vendor folders are named for the target's vendor, because apps.front() is always
                // the target.
                const fs::path vendor = root.url / random.vendorName(apps.front());
                if (random.chance(0.15)) {
                    entry(vendor, false);
                    continue;
                }
                // The link itself is claimed. Its folder "/elsewhere/Editor" is not recorded in
                // `used`, so several links may share it.
                if (random.chance(0.1) && claim(vendor)) {
                    mac.link(vendor, mac.real("/elsewhere"));
                    mac.folder("/elsewhere/Editor");
                    continue;
                }
                entry(vendor, true);
                const std::size_t children = random.below(4);
                for (std::size_t j = 0; j < children; ++j)
                    entry(vendor / random.childName(apps), random.chance(0.5));
                continue;
            }
            const fs::path path = root.url / random.entryName(apps, root.kind);
            // Launch-agent plists are written only in trees that have the fake launchctl. One in
            // three has no label.
            if (root.kind == LeftoverKind::launchAgents && withLaunchAgents && claim(path)) {
                mac.launchAgent(path, {.label = random.chance(0.3)
                                                    ? std::nullopt
                                                    : std::optional<std::string>("job.loaded")});
                continue;
            }
            entry(path, random.chance(0.5));
        }
    }
    return written;
}

TEST(LeftoverScannerReference, TheScannerFindsWhatThePlainRulesFindOnRandomTrees) {
    constexpr unsigned trees = 300;
    for (unsigned seed = 1; seed <= trees; ++seed) {
        MacTree mac;
        RandomMac random(seed);
        // Only some trees hold launch agents: each one found starts a process.
        const bool withLaunchAgents = seed % 10 == 0;
        std::optional<test::FakeLaunchctl> fakeLaunchctl;
        if (withLaunchAgents)
            fakeLaunchctl.emplace(mac);
        // Without the fake tool, the path points into the fixture where nothing is ever created.
        const fs::path launchctl =
            fakeLaunchctl ? fakeLaunchctl->tool() : mac.real("/no-launchctl/launchctl");

        std::vector<AppIdentity> installed;
        // The installed list holds zero to four random applications, then the target's rivals, and
        // in 85% of trees the target itself at a random position from 0 to the list size.
        const std::size_t count = random.below(5);
        for (std::size_t i = 0; i < count; ++i)
            installed.push_back(random.identity());
        const AppIdentity target = random.identity();
        for (AppIdentity& rival : random.rivalsOf(target))
            installed.push_back(std::move(rival));
        if (random.chance(0.85))
            installed.insert(installed.begin() +
                                 static_cast<std::ptrdiff_t>(random.below(installed.size() + 1)),
                             target);
        // The target first: the tree is made mostly of its entries.
        std::vector<AppIdentity> apps = installed;
        // The target may now appear twice. entryName, vendorName and childName rely on it being
        // first.
        apps.insert(apps.begin(), target);

        Locations locations = mac.locations();
        locations.launchctl = launchctl;
        const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
        // Every third seed measures sizes.
        const bool computeSizes = seed % 3 == 0;
        const std::string tree =
            buildTree(mac, random, apps, scanner.roots(), withLaunchAgents, computeSizes);

        std::vector<std::string> reports;
        std::vector<std::string> referenceReports;
        // The returned handler holds `list` by reference. Both report vectors outlive both scans
        // within the iteration.
        const auto recordInto = [](std::vector<std::string>& list) {
            return [&list](const fs::path& path, const PlatformError& error) {
                list.push_back(path.string() + " " + std::to_string(error.code));
            };
        };
        const ErrorHandler onReferenceError = recordInto(referenceReports);
        const auto items =
            scanner.scan(target, installed, computeSizes, recordInto(reports)).value();
        const auto expected =
            ReferenceScan{target, launchctl, computeSizes, onReferenceError, {}, {}}.run(
                scanner.roots(), installed);

        std::string installedText;
        for (const AppIdentity& app : installed)
            installedText += app.bundleID + " / " + app.name + "\n";
        SCOPED_TRACE("seed " + std::to_string(seed) + ", target " + target.bundleID + " / " +
                     target.name + "\ninstalled:\n" + installedText + "tree:\n" + tree);
        // Items are compared whole, sizes and launch-agent details included. Reports are compared
        // in the order they were made.
        EXPECT_EQ(items, expected);
        EXPECT_EQ(reports, referenceReports);
        // Stopping at the first failing seed keeps the output to one tree's trace.
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace dustwick
