// SPDX-License-Identifier: MIT
// One leftover scan without sizes over the twenty roots of a Library holding
// 20,000 entries, against 500 installed applications, compared with merely
// listing those roots with the folder-or-not property of each entry, in the
// same run. The entries are shaped as a Library holds them: about a third
// keyed by installed identifiers (with every ending, helper and channel
// word), a tenth named after applications, vendor folders with products
// inside, group containers, and the rest unrelated. No launch agents: each
// one found would start a process.
#include "MedianReporter.h"
#include "Platform/FileManager.h"
#include "Scan/LeftoverScanner.h"
#include "Support/MacTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dustwick;

constexpr std::size_t wantedEntries = 20'000;
constexpr std::size_t installedCount = 500;

const std::vector<std::string> vendors = {
    "acme",     "globex",    "initech",   "umbrella", "hooli",       "vandelay", "wonka",
    "stark",    "wayne",     "cyberdyne", "soylent",  "tyrell",      "oscorp",   "monarch",
    "aperture", "blackmesa", "gringotts", "duff",     "krusty",      "nakatomi", "piedpiper",
    "massive",  "dunder",    "sterling",  "bluth",    "prestige",    "virtucon", "gekko",
    "axiom",    "omni",      "zorg",      "yoyodyne", "contoso",     "fabrikam", "northwind",
    "tailspin", "litware",   "proseware", "adatum",   "fourthcoffee"};
const std::vector<std::string> products = {
    "Editor", "Notes",     "Studio",   "Mail",   "Browser", "Player", "Sync",    "Drive",
    "Chat",   "Terminal",  "Designer", "Reader", "Writer",  "Photos", "Capture", "Backup",
    "Meet",   "Translate", "Calendar", "Tasks",  "Keys",    "Tunnel", "Code",    "Paint",
    "Sheets", "Slides",    "Music",    "Video",  "Maps",    "Weather"};
const std::vector<std::string> unrelated = {
    "CrashReporter", "CloudKit",  "com.apple.sharedfilelist", "GeoServices",    "Metadata",
    "SyncServices",  "Cache.db",  "org.python.pip",           "node-gyp",       "fsCachedData",
    "Spotlight",     "FontCache", "com.example.tool",         "Temporary Items"};

std::string capitalized(std::string word) {
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

struct Library {
    std::unique_ptr<test::MacTree> mac;
    std::vector<AppIdentity> installed;
    AppIdentity target;
    LeftoverScanner scanner{{}};
    std::size_t entries = 0;
};

Library build() {
    Library library;
    library.mac = std::make_unique<test::MacTree>();
    // A fake launchctl that is never started: the tree holds no agents.
    Locations locations = library.mac->locations();
    locations.launchctl = library.mac->real("/no-launchctl");
    library.scanner = LeftoverScanner::forCurrentUser(locations);
    std::mt19937 random(42);
    const auto below = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<>(0, 1)(random) < p;
    };

    // 500 applications: every vendor with a dozen products, identifiers of the
    // usual shapes, display names with and without the vendor.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& vendor : vendors)
        for (const std::string& product : products)
            pairs.push_back({vendor, product});
    std::shuffle(pairs.begin(), pairs.end(), random);
    pairs.resize(installedCount);
    for (const auto& [vendor, product] : pairs) {
        const std::string lower = [&] {
            std::string text = product;
            std::transform(text.begin(), text.end(), text.begin(), ::tolower);
            return text;
        }();
        const std::size_t shape = below(10);
        const std::string bundleID = shape < 7   ? "com." + vendor + "." + lower
                                     : shape < 8 ? "io." + vendor + "." + product
                                     : shape < 9 ? "com." + vendor + "." + lower + ".mac"
                                                 : "org." + vendor + "." + product + "App";
        const std::string name = chance(0.7) ? capitalized(vendor) + " " + product : product;
        AppIdentity identity{bundleID, name, {}};
        if (chance(0.1))
            identity.altNames.push_back(name + " Beta");
        library.installed.push_back(identity);
    }
    library.target = library.installed[below(installedCount)];

    const std::vector<SearchRoot>& roots = library.scanner.roots();
    // How the entries spread over the roots (LaunchAgents stay empty).
    const std::vector<double> weights = {15, 20, 20, 3, 10,  5,   8, 4, 3,   4,
                                         0,  2,  1,  1, 1.5, 1.5, 1, 0, 0.5, 0.5};
    std::discrete_distribution<std::size_t> whichRoot(weights.begin(), weights.end());
    std::set<fs::path> used;
    const auto add = [&](const fs::path& path, bool folder) {
        if (!used.insert(path).second)
            return false;
        if (folder)
            library.mac->folder(path);
        else
            library.mac->file(path, 0);
        ++library.entries;
        return true;
    };

    while (library.entries < wantedEntries) {
        const SearchRoot& root = roots[whichRoot(random)];
        const LeftoverKind kind = root.kind;
        const AppIdentity& app = library.installed[below(installedCount)];
        const double draw = std::uniform_real_distribution<>(0, 1)(random);
        if (draw < 1.0 / 3) {
            // Keyed by an installed identifier, with the endings its root holds.
            std::vector<std::string> endings;
            switch (kind) {
            case LeftoverKind::preferences:
                endings = {".plist", ".plist.lockfile", ".helper.plist", ".beta.plist"};
                break;
            case LeftoverKind::byHostPreferences:
                endings = {".4C4C4544-0042-3010-8052-B7C04F384E32.plist"};
                break;
            case LeftoverKind::groupContainers:
                endings = {"", ".shared", ".group"};
                break;
            case LeftoverKind::savedState:
                endings = {".savedState"};
                break;
            case LeftoverKind::cookies:
                endings = {".binarycookies"};
                break;
            case LeftoverKind::recentDocuments:
                endings = {".sfl3", ".sfl2"};
                break;
            default:
                endings = {"",           ".ShipIt",  ".helper", ".Helper", ".renderer", ".agent",
                           ".extension", ".nightly", ".beta",   ".Canary", ".web"};
                break;
            }
            std::string name = app.bundleID + endings[below(endings.size())];
            if (kind == LeftoverKind::groupContainers)
                name = (chance(0.5) ? "ABCDE12345." : "group.") + name;
            add(root.url / name,
                kind != LeftoverKind::preferences && kind != LeftoverKind::byHostPreferences &&
                    kind != LeftoverKind::cookies && kind != LeftoverKind::recentDocuments);
        } else if (draw < 1.0 / 3 + 0.1) {
            // Named after an application.
            const std::vector<std::string> forms = {app.name, app.name + ".app",
                                                    app.name + ".plist"};
            add(root.url / forms[below(forms.size())], true);
        } else if (draw < 1.0 / 3 + 0.1 + 0.05 &&
                   (kind == LeftoverKind::applicationSupport || kind == LeftoverKind::caches ||
                    kind == LeftoverKind::logs)) {
            // A vendor folder with products inside.
            const fs::path vendor = root.url / capitalized(vendors[below(vendors.size())]);
            library.mac->folder(vendor);
            const std::size_t children = 1 + below(5);
            for (std::size_t i = 0; i < children; ++i)
                add(vendor / products[below(products.size())], true);
        } else {
            const std::string name = chance(0.5) ? unrelated[below(unrelated.size())] + "-" +
                                                       std::to_string(below(100000))
                                                 : "com.apple." + std::to_string(below(1000000));
            add(root.url / name, chance(0.5));
        }
    }
    return library;
}

const Library& library() {
    static const Library built = build();
    return built;
}

void scanWithoutSizes(benchmark::State& state) {
    const Library& lib = library();
    std::size_t found = 0;
    for (auto _ : state) {
        const auto items = lib.scanner.scan(lib.target, lib.installed, false).value();
        found = items.size();
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void listRoots(benchmark::State& state) {
    const Library& lib = library();
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        std::size_t folders = 0;
        for (const SearchRoot& root : lib.scanner.roots()) {
            auto listing = FileManager::contentsOfDirectoryWithFolderProperty(root.url);
            if (!listing)
                continue;
            entries += listing->size();
            for (const DirectoryEntry& entry : *listing)
                folders += entry.isDirectory.value_or(false) ? 1 : 0;
        }
        benchmark::DoNotOptimize(folders);
    }
    state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK(scanWithoutSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(listRoots)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);

} // namespace

int main(int argc, char** argv) {
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;
    const Library& lib = library();
    std::printf("%zu entries (vendor folders not counted) in twenty roots, %zu installed "
                "applications, target %s (%s)\n",
                lib.entries, lib.installed.size(), lib.target.bundleID.c_str(),
                lib.target.name.c_str());

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto scanTime = reporter.seconds("scanWithoutSizes");
    const auto listTime = reporter.seconds("listRoots");
    if (scanTime && listTime)
        std::printf("\nmedian time: scan %.2f ms, listing %.2f ms, ratio %.2f (target <= 1.5)\n",
                    *scanTime * 1e3, *listTime * 1e3, *scanTime / *listTime);
    return 0;
}
