// SPDX-License-Identifier: MIT
// The leftover scan on a Library of 20,000 entries in the twenty roots,
// against 500 installed applications, in two comparisons made in the same
// run.
//
// First, one leftover scan without sizes compared with merely listing those
// roots with the folder-or-not property of each entry; then the leftover
// scan and the extended pass together, without sizes, each root listed once
// for both (through a cache of their own), compared with the same listing. The entries are
// shaped as a Library holds them: about a third keyed by installed
// identifiers (with every ending, helper and channel word), a tenth named
// after applications, vendor folders with products inside, group
// containers, and the rest unrelated.
//
// Second, the full footprint (sizes computed, the bundle measured) with the
// extended matching compared with the footprint of the leftover scan alone,
// for three applications: one whose bundle is full of nested bundles (login
// item, XPC services, one of them inside a framework, plug-ins, a system
// extension, a launch agent and a privileged helper of its own), one without
// any, and the one with the most leftovers, the slowest to scan. For them
// the tree also holds what the extended pass reads: a bundle for every
// installed application, launch jobs whose programs lie in bundles and in
// the privileged helpers' folder, entries behind team identifiers, and
// children in the folders of Application Support, Caches and Logs (some
// named after installed applications). Each footprint lists the roots
// through one cache of its own, as a footprint does; what is installed is
// gathered once, before the timing, as it is once per application list.
#include "MedianReporter.h"
#include "Model/ExtendedRule.h"
#include "Model/InstalledApp.h"
#include "Platform/FileManager.h"
#include "Scan/AppFootprint.h"
#include "Scan/ExtendedScan.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ListingCache.h"
#include "Support/MacTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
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
// What other programs keep inside their folders besides applications' names.
const std::vector<std::string> folderChildren = {
    "data", "Cache.db", "index", "blobs", "tmp", "state.json", "Crashpad", "settings", "1", "2"};

std::string capitalized(std::string word) {
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ::tolower);
    return text;
}

// The three applications whose footprints are compared.
enum class Subject { nestedBundles, plainBundle, mostLeftovers };
constexpr std::array<Subject, 3> subjects = {Subject::nestedBundles, Subject::plainBundle,
                                             Subject::mostLeftovers};

const char* describe(Subject subject) {
    switch (subject) {
    case Subject::nestedBundles:
        return "nested bundles";
    case Subject::plainBundle:
        return "no nested bundle";
    case Subject::mostLeftovers:
        return "most leftovers";
    }
    return "";
}

struct Library {
    std::unique_ptr<test::MacTree> mac;
    std::vector<AppIdentity> installed;
    AppIdentity target;
    LeftoverScanner scanner{{}};
    std::size_t entries = 0;

    // The installed applications with their bundles, in the order of
    // `installed`, and what the extended pass weighs its evidence against.
    std::vector<InstalledApp> apps;
    Installation installation;
    std::array<std::size_t, 3> subjectIndex{}; // into `apps`, by `Subject`
    std::size_t nestedBundleCount = 0;
    std::size_t launchJobs = 0;
    std::size_t teamEntries = 0;
    std::size_t folderChildEntries = 0;

    const InstalledApp& subject(Subject which) const {
        return apps[subjectIndex[static_cast<std::size_t>(which)]];
    }
};

// What drawing the 20,000 entries left to build on.
struct Drawn {
    std::vector<std::string> vendorOf;            // by installed index
    std::vector<std::vector<fs::path>> foldersOf; // an application's entries that are folders
    std::vector<std::size_t> entriesOf;           // how many entries an application has
    std::vector<fs::path> dataFolders;            // unowned folders in the three data roots
    std::set<fs::path> used;
};

bool isDataRoot(LeftoverKind kind) {
    return kind == LeftoverKind::applicationSupport || kind == LeftoverKind::caches ||
           kind == LeftoverKind::logs;
}

void drawEntries(Library& library, Drawn& drawn) {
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
        const std::string lower = lowercased(product);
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
        drawn.vendorOf.push_back(vendor);
    }
    library.target = library.installed[below(installedCount)];
    drawn.foldersOf.resize(installedCount);
    drawn.entriesOf.resize(installedCount);

    const std::vector<SearchRoot>& roots = library.scanner.roots();
    // How the entries spread over the roots (LaunchAgents stay empty).
    const std::vector<double> weights = {15, 20, 20, 3, 10,  5,   8, 4, 3,   4,
                                         0,  2,  1,  1, 1.5, 1.5, 1, 0, 0.5, 0.5};
    std::discrete_distribution<std::size_t> whichRoot(weights.begin(), weights.end());
    const auto add = [&](const fs::path& path, bool folder) {
        if (!drawn.used.insert(path).second)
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
        const std::size_t appIndex = below(installedCount);
        const AppIdentity& app = library.installed[appIndex];
        const auto owned = [&](const fs::path& path, bool folder) {
            if (!add(path, folder))
                return;
            ++drawn.entriesOf[appIndex];
            if (folder)
                drawn.foldersOf[appIndex].push_back(path);
        };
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
            owned(root.url / name,
                  kind != LeftoverKind::preferences && kind != LeftoverKind::byHostPreferences &&
                      kind != LeftoverKind::cookies && kind != LeftoverKind::recentDocuments);
        } else if (draw < 1.0 / 3 + 0.1) {
            // Named after an application.
            const std::vector<std::string> forms = {app.name, app.name + ".app",
                                                    app.name + ".plist"};
            owned(root.url / forms[below(forms.size())], true);
        } else if (draw < 1.0 / 3 + 0.1 + 0.05 && isDataRoot(kind)) {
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
            const bool folder = chance(0.5);
            if (add(root.url / name, folder) && folder && isDataRoot(kind))
                drawn.dataFolders.push_back(root.url / name);
        }
    }
}

// Writes what the extended pass reads on top of the drawn entries, and picks
// the three subjects. None of it is keyed by or named after the leftover
// scan's target, whose scan is the same as without it.
void addExtendedEvidence(Library& library, Drawn& drawn) {
    test::MacTree& mac = *library.mac;
    std::mt19937 random(1701);
    const auto below = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<>(0, 1)(random) < p;
    };
    const auto sized = [&] {
        const std::size_t draw = below(100);
        return draw < 55 ? 0 : draw < 90 ? 4096 : 16384;
    };
    // `count` files in `folder`, some in a subfolder.
    const auto fill = [&](const fs::path& folder, std::size_t count) {
        mac.folder(folder);
        for (std::size_t i = 0; i < count; ++i) {
            const fs::path where = i % 4 == 3 ? folder / "part" : folder;
            mac.file(where / ("item" + std::to_string(i) + (i % 3 == 0 ? ".db" : ".dat")), sized());
        }
    };
    const auto targetIndex = static_cast<std::size_t>(
        std::find(library.installed.begin(), library.installed.end(), library.target) -
        library.installed.begin());

    // The subjects: a "com.vendor.product" application for the nested
    // bundles, any other one, and the one with the most drawn entries.
    std::unordered_set<std::size_t> taken{targetIndex};
    const auto pick = [&](auto&& acceptable) {
        std::size_t index = below(installedCount);
        while (taken.contains(index) || !acceptable(index))
            index = below(installedCount);
        taken.insert(index);
        return index;
    };
    const std::size_t nested = pick([&](std::size_t index) {
        const std::string& id = library.installed[index].bundleID;
        return id ==
               "com." + drawn.vendorOf[index] + "." + lowercased(id.substr(id.rfind('.') + 1));
    });
    const std::size_t plain = pick([](std::size_t) { return true; });
    std::optional<std::size_t> heaviest;
    for (std::size_t index = 0; index < installedCount; ++index) {
        if (!taken.contains(index) &&
            (!heaviest || drawn.entriesOf[index] > drawn.entriesOf[*heaviest]))
            heaviest = index;
    }
    const std::size_t most = *heaviest;
    taken.insert(most);
    library.subjectIndex = {nested, plain, most};
    // Any application but the target and the subjects.
    const auto other = [&] {
        std::size_t index = below(installedCount);
        while (taken.contains(index))
            index = below(installedCount);
        return index;
    };

    // A bundle for every installed application: the Info.plist and an
    // executable, in "/Applications" or, when its name is taken, in the
    // vendor's folder there.
    std::set<std::string> bundleNames;
    for (std::size_t index = 0; index < installedCount; ++index) {
        const AppIdentity& identity = library.installed[index];
        const std::string folder =
            bundleNames.insert(identity.name).second
                ? "/Applications/"
                : "/Applications/" + capitalized(drawn.vendorOf[index]) + "/";
        const fs::path bundle =
            mac.app(folder + identity.name + ".app",
                    {.bundleID = identity.bundleID, .name = identity.name, .version = "1.0"});
        mac.file(bundle / "Contents" / "MacOS" / identity.name, 65536);
        library.apps.push_back(
            {identity.bundleID, identity.name, identity.altNames, bundle, std::string("1.0")});
    }

    // Each vendor's team identifier: ten capitals and digits.
    std::vector<std::string> teams;
    for (std::size_t v = 0; v < vendors.size(); ++v) {
        static const std::string characters = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
        std::string team;
        for (int i = 0; i < 10; ++i)
            team += characters[i == 3 ? 24 + below(10) : below(characters.size())];
        teams.push_back(team);
    }
    const auto teamOf = [&](std::size_t index) {
        return teams[static_cast<std::size_t>(
            std::find(vendors.begin(), vendors.end(), drawn.vendorOf[index]) - vendors.begin())];
    };
    const auto addEntry = [&](const fs::path& path) { return drawn.used.insert(path).second; };

    // The subjects' bundles hold resources and a framework; their leftover
    // folders hold files, the heaviest by far for the one with the most.
    for (const std::size_t index : {nested, plain, most}) {
        const InstalledApp& app = library.apps[index];
        const std::string product = app.bundleID.substr(app.bundleID.rfind('.') + 1);
        fill(app.bundleURL / "Contents" / "Resources", 150);
        fill(app.bundleURL / "Contents" / "Frameworks" / (capitalized(product) + "Core.framework") /
                 "Versions" / "A",
             30);
        for (const fs::path& folder : drawn.foldersOf[index])
            fill(folder, index == most ? 60 + below(140) : 5 + below(30));
    }

    // The nested bundles of one subject, at every depth.
    {
        const InstalledApp& app = library.apps[nested];
        const std::string vendor = drawn.vendorOf[nested];
        const std::string product = capitalized(app.bundleID.substr(app.bundleID.rfind('.') + 1));
        const std::string prefix = "com." + vendor + "." + product;
        const fs::path contents = app.bundleURL / "Contents";
        const auto nestedBundle = [&](const fs::path& path, const std::string& id) {
            mac.bundle(path, {.bundleID = id, .name = path.stem().string()});
            mac.file(path / "Contents" / "MacOS" / path.stem(), 16384);
            ++library.nestedBundleCount;
            return path;
        };
        const fs::path launcher = nestedBundle(
            contents / "Library" / "LoginItems" / (product + " Launcher.app"), prefix + "Launcher");
        nestedBundle(launcher / "Contents" / "XPCServices" / (product + "LauncherSync.xpc"),
                     prefix + "LauncherSync");
        nestedBundle(contents / "Frameworks" / "Engine.framework" / "Versions" / "A" /
                         "XPCServices" / "Render.xpc",
                     "com." + vendor + ".render");
        nestedBundle(contents / "XPCServices" / (product + "Fetcher.xpc"), prefix + "Fetcher");
        nestedBundle(contents / "PlugIns" / (product + " QuickLook.appex"), prefix + "QuickLook");
        nestedBundle(contents / "PlugIns" / (product + " Share.appex"),
                     app.bundleID + ".share-extension");
        nestedBundle(contents / "PlugIns" / (product + " Importer.plugin"), prefix + "Importer");
        nestedBundle(contents / "Library" / "SystemExtensions" /
                         (prefix + "Filter.systemextension"),
                     prefix + "Filter");
        // A component that another application ships too: no one's evidence.
        const std::string shared = "com.kitworks.downloader";
        nestedBundle(contents / "Frameworks" / "Kit.framework" / "Versions" / "A" / "XPCServices" /
                         "Downloader.xpc",
                     shared);
        const fs::path otherBundle = library.apps[other()].bundleURL;
        mac.bundle(otherBundle / "Contents" / "XPCServices" / "Downloader.xpc",
                   {.bundleID = shared, .name = "Downloader"});
        mac.launchAgent(contents / "Library" / "LaunchAgents" / (prefix + "Agent.plist"),
                        {.label = prefix + "Agent",
                         .programArguments = {"Contents/MacOS/" + product + "Agent"}});
        const std::string helperTool = prefix + "HelperTool";
        mac.file(contents / "Library" / "LaunchServices" / helperTool, 65536);

        // Its leftovers that only the bundle's inside ties to it.
        const std::string team = teamOf(nested);
        const std::string userLibrary = "~/Library/";
        fill(mac.real(userLibrary + "Containers/" + prefix + "Launcher/Data/Library/Preferences"),
             12);
        fill(mac.real(userLibrary + "Containers/" + prefix + "QuickLook/Data"), 6);
        fill(mac.real(userLibrary + "Containers/" + prefix + "Fetcher/Data"), 6);
        fill(mac.real(userLibrary + "Caches/com." + vendor + ".render"), 40);
        fill(mac.real(userLibrary + "Application Scripts/" + prefix + "QuickLook"), 1);
        mac.file(mac.real(userLibrary + "Preferences/" + prefix + "Launcher.plist"), 4096);
        fill(mac.real(userLibrary + "Group Containers/" + team + "." + app.bundleID), 20);
        fill(
            mac.real(userLibrary + "Group Containers/" + team + ".group.com." + vendor + ".shared"),
            8);
        fill(mac.real(userLibrary + "Application Support/" + team + "." + prefix + "Launcher"), 10);
        fill(mac.real(userLibrary + "Logs/" + app.name + " Helper"), 5);
        fill(mac.real(userLibrary + "Caches/" + prefix + "Agent"), 10);
        mac.launchAgent(
            mac.real(userLibrary + "LaunchAgents/" + prefix + "Agent.plist"),
            {.label = prefix + "Agent",
             .program = (launcher / "Contents" / "MacOS" / (product + " Launcher")).string()});
        const fs::path tool =
            mac.file(mac.real("/Library/PrivilegedHelperTools/" + helperTool), 65536);
        mac.launchDaemon(mac.real("/Library/LaunchDaemons/" + helperTool + ".plist"),
                         {.label = helperTool, .program = tool.string()});
        library.launchJobs += 2;
        library.teamEntries += 3;
    }

    // Launch jobs of other applications, most of them daemons, running a
    // program in their bundle or in the privileged helpers' folder; a few of
    // the subjects' own, as daemons.
    const std::vector<std::string> jobRoots = {"~/Library/LaunchAgents/", "/Library/LaunchAgents/",
                                               "/Library/LaunchDaemons/",
                                               "/Library/LaunchDaemons/"};
    const auto writeJob = [&](std::size_t index, const std::string& folder,
                              const std::string& label) {
        const fs::path plist = mac.real(folder + label + ".plist");
        if (!addEntry(plist))
            return;
        const InstalledApp& app = library.apps[index];
        fs::path program = app.bundleURL / "Contents" / "MacOS" / app.name;
        if (chance(0.4)) {
            program = mac.real("/Library/PrivilegedHelperTools/" + label);
            if (addEntry(program))
                mac.file(program, 16384);
        }
        mac.launchAgent(plist, {.label = label, .program = program.string()});
        ++library.launchJobs;
    };
    for (int i = 0; i < 60; ++i) {
        const std::size_t index = other();
        const std::string& id = library.installed[index].bundleID;
        const std::string vendor = drawn.vendorOf[index];
        const std::vector<std::string> labels = {
            id + ".helper", id + ".agent", "com." + vendor + ".updater",
            "com." + vendor + "." + capitalized(id.substr(id.rfind('.') + 1)) + "Daemon"};
        writeJob(index, jobRoots[below(jobRoots.size())], labels[below(labels.size())]);
    }
    writeJob(plain, "/Library/LaunchDaemons/", library.installed[plain].bundleID + ".helper");
    writeJob(most, "/Library/LaunchDaemons/", library.installed[most].bundleID + ".daemon");

    // Entries behind team identifiers, mostly group containers.
    const std::vector<std::string> teamRoots = {
        "~/Library/Group Containers/", "~/Library/Group Containers/",
        "~/Library/Application Support/", "~/Library/Caches/", "/Library/Application Support/"};
    for (int i = 0; i < 200; ++i) {
        const std::size_t index = chance(0.05) ? (chance(0.5) ? plain : most) : other();
        const std::string& folder = teamRoots[below(teamRoots.size())];
        const std::string& id = library.installed[index].bundleID;
        const std::string name =
            teamOf(index) + "." +
            (folder.ends_with("Group Containers/") && chance(0.5) ? "group." + id : id);
        const fs::path path = mac.real(folder + name);
        if (addEntry(path)) {
            fill(path, below(6));
            ++library.teamEntries;
        }
    }

    // Children in a third of the unowned folders of the data roots: what
    // those programs keep, now and then an application's identifier or name.
    for (const fs::path& folder : drawn.dataFolders) {
        if (!chance(0.3))
            continue;
        const std::size_t children = 1 + below(6);
        for (std::size_t i = 0; i < children; ++i) {
            const double draw = std::uniform_real_distribution<>(0, 1)(random);
            const AppIdentity& app = library.installed[below(installedCount)];
            const std::string name = draw < 0.15   ? app.bundleID
                                     : draw < 0.25 ? app.name
                                     : draw < 0.6  ? folderChildren[below(folderChildren.size())]
                                                   : "com.apple." + std::to_string(below(100000));
            if ((app == library.target && draw < 0.25) || !addEntry(folder / name))
                continue;
            if (chance(0.5))
                mac.folder(folder / name);
            else
                mac.file(folder / name, sized());
            ++library.folderChildEntries;
        }
    }
    // And the subjects' identifiers inside a crash reporter's folders.
    for (const std::size_t index : {nested, plain, most}) {
        const fs::path reports = mac.real("~/Library/Caches/CrashReporter-0");
        fill(reports / library.installed[index].bundleID, 4);
        fill(mac.real("~/Library/Logs/DiagnosticReports") / library.installed[index].name, 2);
        library.folderChildEntries += 2;
    }
}

Library build() {
    Library library;
    library.mac = std::make_unique<test::MacTree>();
    // A launchctl that answers at once: each launch agent a footprint finds
    // starts it.
    Locations locations = library.mac->locations();
    locations.launchctl = library.mac->file("/fake-launchctl/launchctl", "#!/bin/sh\nexit 0\n");
    fs::permissions(locations.launchctl, fs::perms(0755));
    library.scanner = LeftoverScanner::forCurrentUser(locations);

    Drawn drawn;
    drawEntries(library, drawn);
    addExtendedEvidence(library, drawn);
    library.installation = Installation::gather(locations, library.apps);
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

// The leftover scan and the extended pass for the target, without sizes,
// listing each folder once for both: how many items they find.
std::size_t bothPassesWithoutSizes(const Library& lib) {
    const auto target =
        std::find_if(lib.apps.begin(), lib.apps.end(),
                     [&](const InstalledApp& app) { return app.bundleID == lib.target.bundleID; });
    ListingCache listings;
    const ScanOptions options{.listings = &listings};
    const auto specified =
        lib.scanner.scan(lib.target, lib.installation.appIdentities(), false, {}, options).value();
    const auto added = ExtendedScan::addedItems(*target, lib.installation, lib.scanner, specified,
                                                false, {}, options)
                           .value();
    return specified.size() + added.size();
}

void bothPassesWithoutSizes(benchmark::State& state) {
    const Library& lib = library();
    std::size_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = bothPassesWithoutSizes(lib));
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

// The footprint of the leftover scan alone, its roots listed through a cache
// of its own as the extended footprint lists them.
AppFootprint specifiedFootprint(const Library& lib, Subject subject) {
    ListingCache listings;
    return AppFootprint::scan(lib.subject(subject), lib.installation.appIdentities(), lib.scanner,
                              {.listings = &listings})
        .value();
}

AppFootprint extendedFootprint(const Library& lib, Subject subject) {
    return AppFootprint::scan(lib.subject(subject), lib.installation, lib.scanner).value();
}

std::size_t addedCount(const AppFootprint& footprint) {
    return static_cast<std::size_t>(
        std::count_if(footprint.items().begin(), footprint.items().end(),
                      [](const LeftoverItem& item) { return item.rule.has_value(); }));
}

// How many added items each rule gave, in the rules' order: "nested-bundle 6,
// team-prefix 2".
std::string ruleTally(const AppFootprint& footprint) {
    std::string tally;
    for (const ExtendedRule rule : allExtendedRules) {
        const auto count =
            std::count_if(footprint.items().begin(), footprint.items().end(),
                          [&](const LeftoverItem& item) { return item.rule == rule; });
        if (count == 0)
            continue;
        if (!tally.empty())
            tally += ", ";
        tally += std::string(rawValue(rule)) + " " + std::to_string(count);
    }
    return tally;
}

void specifiedScan(benchmark::State& state, Subject subject) {
    const Library& lib = library();
    std::size_t found = 0;
    for (auto _ : state) {
        const AppFootprint footprint = specifiedFootprint(lib, subject);
        found = footprint.items().size();
        benchmark::DoNotOptimize(footprint.totalSize());
    }
    state.counters["found"] = static_cast<double>(found);
}

void extendedScan(benchmark::State& state, Subject subject) {
    const Library& lib = library();
    std::size_t found = 0;
    std::size_t added = 0;
    for (auto _ : state) {
        const AppFootprint footprint = extendedFootprint(lib, subject);
        found = footprint.items().size();
        added = addedCount(footprint);
        benchmark::DoNotOptimize(footprint.totalSize());
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["added"] = static_cast<double>(added);
}

BENCHMARK(scanWithoutSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(bothPassesWithoutSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK(listRoots)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15);
BENCHMARK_CAPTURE(specifiedScan, nestedBundles, Subject::nestedBundles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);
BENCHMARK_CAPTURE(extendedScan, nestedBundles, Subject::nestedBundles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);
BENCHMARK_CAPTURE(specifiedScan, plainBundle, Subject::plainBundle)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);
BENCHMARK_CAPTURE(extendedScan, plainBundle, Subject::plainBundle)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);
BENCHMARK_CAPTURE(specifiedScan, mostLeftovers, Subject::mostLeftovers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);
BENCHMARK_CAPTURE(extendedScan, mostLeftovers, Subject::mostLeftovers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15);

const char* captureName(Subject subject) {
    switch (subject) {
    case Subject::nestedBundles:
        return "nestedBundles";
    case Subject::plainBundle:
        return "plainBundle";
    case Subject::mostLeftovers:
        return "mostLeftovers";
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    if (!dustwick::bench::initializeInterleaved(argc, argv))
        return 1;
    const Library& lib = library();
    std::printf("%zu entries (vendor folders not counted) in twenty roots, %zu installed "
                "applications, target %s (%s)\n",
                lib.entries, lib.installed.size(), lib.target.bundleID.c_str(),
                lib.target.name.c_str());
    std::printf("for the extended matching: %zu bundles, %zu launch jobs, %zu entries behind "
                "team identifiers, %zu children in data folders, %zu rivals\n",
                lib.apps.size(), lib.launchJobs, lib.teamEntries, lib.folderChildEntries,
                lib.installation.rivals().size());
    // Warms the cache for both kinds of footprint, and says what each finds.
    for (const Subject subject : subjects) {
        const AppFootprint specified = specifiedFootprint(lib, subject);
        const AppFootprint extended = extendedFootprint(lib, subject);
        std::printf("  %s: %s (%s)%s, %zu items, %zu with the extended matching (%zu added%s%s), "
                    "%lld bytes\n",
                    describe(subject), lib.subject(subject).bundleID.c_str(),
                    lib.subject(subject).name.c_str(),
                    subject == Subject::nestedBundles
                        ? (", " + std::to_string(lib.nestedBundleCount) + " nested bundles").c_str()
                        : "",
                    specified.items().size(), extended.items().size(), addedCount(extended),
                    addedCount(extended) == 0 ? "" : ": ", ruleTally(extended).c_str(),
                    static_cast<long long>(extended.totalSize()));
    }

    dustwick::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto scanTime = reporter.seconds("scanWithoutSizes");
    const auto listTime = reporter.seconds("listRoots");
    if (scanTime && listTime)
        std::printf("\nmedian time: scan %.2f ms, listing %.2f ms, ratio %.2f (target <= 1.15)\n",
                    *scanTime * 1e3, *listTime * 1e3, *scanTime / *listTime);
    const auto bothTime = reporter.seconds("bothPassesWithoutSizes");
    if (bothTime && listTime)
        std::printf("median time: scan with the extended pass %.2f ms (%zu items), listing "
                    "%.2f ms, ratio %.2f (target <= 1.3)\n",
                    *bothTime * 1e3, bothPassesWithoutSizes(library()), *listTime * 1e3,
                    *bothTime / *listTime);
    for (const Subject subject : subjects) {
        const std::string suffix = std::string("/") + captureName(subject);
        const auto specified = reporter.seconds("specifiedScan" + suffix);
        const auto extended = reporter.seconds("extendedScan" + suffix);
        const auto specifiedCPU = reporter.cpuSeconds("specifiedScan" + suffix);
        const auto extendedCPU = reporter.cpuSeconds("extendedScan" + suffix);
        if (specified && extended && specifiedCPU && extendedCPU)
            std::printf("median footprint with sizes, %s: specified %.2f ms, extended %.2f ms, "
                        "ratio %.2f (goal <= 1.3); CPU time %.2f ms and %.2f ms, ratio %.2f\n",
                        describe(subject), *specified * 1e3, *extended * 1e3,
                        *extended / *specified, *specifiedCPU * 1e3, *extendedCPU * 1e3,
                        *extendedCPU / *specifiedCPU);
    }
    return 0;
}
