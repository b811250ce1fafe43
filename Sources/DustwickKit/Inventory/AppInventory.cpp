// SPDX-License-Identifier: MIT
#include "Inventory/AppInventory.h"

#include "Platform/Bundle.h"
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/LaunchJob.h"
#include "Platform/LocalizedCollator.h"
#include "Platform/PathOrder.h"
#include "Platform/PropertyValue.h"
#include "Platform/SystemLibrary.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace dustwick::AppInventory {
namespace fs = std::filesystem;

namespace {

// The subfolders of an application bundle that hold nested bundles.
constexpr std::array<std::string_view, 9> embeddedBundleSubpaths{
    "Contents",
    "Contents/MacOS",
    "Contents/Applications",
    "Contents/Frameworks",
    "Contents/Library/LoginItems",
    "Contents/XPCServices",
    "Contents/PlugIns",
    "Contents/Helpers",
    "Contents/SharedSupport",
};

// The extensions of nested bundles, compared exactly.
constexpr std::array<std::string_view, 4> embeddedBundleExtensions{"app", "xpc", "appex", "plugin"};

// The Library folders, of the system and of the user, that hold plug-in bundles.
constexpr std::array<std::string_view, 5> pluginFolderNames{
    "Input Methods", "PreferencePanes", "Screen Savers", "QuickLook", "Spotlight",
};

bool hasExtension(const fs::path& path, std::string_view extension) {
    return FilePath::pathExtension(path) == extension;
}

bool isEmbeddedBundle(const fs::path& path) {
    const std::string extension = FilePath::pathExtension(path);
    return std::find(embeddedBundleExtensions.begin(), embeddedBundleExtensions.end(), extension) !=
           embeddedBundleExtensions.end();
}

// One search of the inventory: where it could not look, and whether it is
// to stop. Once a stop is requested every folder lists as empty, so the
// search runs out quickly; the public operation then answers `Stopped`
// rather than what was gathered.
struct Search {
    std::stop_token stop;
    std::vector<fs::path> unreadable;

    // The folder's entries. A folder that cannot be listed counts as empty,
    // and unless it is missing, it is noted as unreadable.
    std::vector<fs::path> entries(const fs::path& folder) {
        if (stop.stop_requested())
            return {};
        auto listing = FileManager::contentsOfDirectory(folder);
        if (listing)
            return std::move(*listing);
        if (!listing.error().isMissingItem())
            unreadable.push_back(folder);
        return {};
    }

    template <class Item>
    Findings<Item> findings(std::vector<Item> items) && {
        return {std::move(items), PathOrder::sortedUnique(std::move(unreadable))};
    }
};

// `text` with every ".app" taken out in one left-to-right pass over the
// original: "Q..appapp.app" gives "Q.app", because the text a removal brings
// together is not searched again.
std::string removingAppText(const std::string& text) {
    static constexpr std::string_view needle = ".app";
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t found = text.find(needle); found != std::string::npos;
         found = text.find(needle, from)) {
        result.append(text, from, found - from);
        from = found + needle.size();
    }
    result.append(text, from);
    return result;
}

// The display name and bundle name of the Info.plist that differ from
// `name`, without duplicates, in ascending order. Names are Unicode text:
// canonically equivalent spellings (precomposed or decomposed accents) are
// the same name.
std::vector<std::string> alternativeNames(const PropertyDictionary& info, const std::string& name) {
    std::vector<std::string> names;
    for (std::string_view key : {"CFBundleDisplayName", "CFBundleName"}) {
        const std::string* candidate = stringForKey(info, key);
        if (candidate == nullptr || Unicode::canonicallyEqual(*candidate, name))
            continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
            return Unicode::canonicallyEqual(other, *candidate);
        });
        if (!seen)
            names.push_back(*candidate);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<AppIdentity> identitiesOfBundlesIn(const fs::path& folder, bool embeddedOnly,
                                               Search& search) {
    std::vector<AppIdentity> identities;
    for (const fs::path& entry : search.entries(folder)) {
        if (embeddedOnly && !isEmbeddedBundle(entry))
            continue;
        if (auto app = readBundle(entry))
            identities.push_back(app->identity());
    }
    return identities;
}

void append(std::vector<AppIdentity>& to, std::vector<AppIdentity>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

std::vector<InstalledApp> appsIn(const Folders& folders, Search& search) {
    std::vector<InstalledApp> apps;
    std::unordered_set<std::string> seenIdentifiers;
    // The first bundle of an identifier wins; a later copy is dropped.
    auto consider = [&](const fs::path& candidate) {
        auto app = readBundle(candidate);
        if (app && seenIdentifiers.insert(app->bundleID).second)
            apps.push_back(std::move(*app));
    };
    for (const fs::path& folder : folders) {
        for (const fs::path& entry : search.entries(folder)) {
            if (hasExtension(entry, "app")) {
                consider(entry);
                continue;
            }
            // A plain folder such as "Utilities": one level down, no deeper.
            if (FileManager::isDirectory(entry) != true)
                continue;
            for (const fs::path& inner : search.entries(entry)) {
                if (hasExtension(inner, "app"))
                    consider(inner);
            }
        }
    }
    // Stable, so that names the collator finds equal keep the order found.
    const LocalizedCollator collator;
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

std::vector<AppIdentity> embeddedIn(const std::vector<InstalledApp>& apps, Search& search) {
    std::vector<AppIdentity> identities;
    for (const InstalledApp& app : apps) {
        for (std::string_view subpath : embeddedBundleSubpaths)
            append(identities, identitiesOfBundlesIn(app.bundleURL / subpath, true, search));
    }
    return identities;
}

std::vector<AppIdentity> auxiliaryIn(const Folders& folders, Search& search) {
    std::vector<AppIdentity> identities;
    for (const fs::path& folder : folders)
        append(identities, identitiesOfBundlesIn(folder, false, search));
    return identities;
}

std::vector<AppIdentity> launchAgentsIn(const Folders& folders, Search& search) {
    std::vector<AppIdentity> identities;
    for (const fs::path& folder : folders) {
        for (const fs::path& entry : search.entries(folder)) {
            if (!hasExtension(entry, "plist"))
                continue;
            // The program path is data: it is taken as the job names it,
            // never placed under the system root.
            const auto program = LaunchJob::program(entry);
            if (!program || !FileManager::fileExists(*program))
                continue;
            // Every application bundle around the program, innermost first.
            std::optional<InstalledApp> outermost;
            fs::path current = *program;
            while (current.native() != "/") {
                if (hasExtension(current, "app")) {
                    if (auto app = readBundle(current)) {
                        identities.push_back(app->identity());
                        outermost = std::move(app);
                    }
                }
                fs::path parent = FilePath::deletingLastPathComponent(current);
                if (parent == current || parent.empty())
                    break;
                current = std::move(parent);
            }
            if (outermost)
                append(identities, embeddedIn({*outermost}, search));
        }
    }
    return identities;
}

} // namespace

Folders defaultDirectories(const Locations& locations) {
    return {locations.systemPath("/Applications"), locations.home / "Applications"};
}

std::optional<InstalledApp> readBundle(const fs::path& url) {
    const auto bundle = Bundle::open(url);
    if (!bundle || !bundle->bundleIdentifier)
        return std::nullopt;
    const PropertyDictionary& info = bundle->infoDictionary;
    std::string name = removingAppText(FileManager::displayName(url));
    std::vector<std::string> altNames = alternativeNames(info, name);
    std::optional<std::string> version;
    if (const std::string* shortVersion = stringForKey(info, "CFBundleShortVersionString"))
        version = *shortVersion;
    return InstalledApp{*bundle->bundleIdentifier, std::move(name), std::move(altNames), url,
                        std::move(version)};
}

tl::expected<Findings<InstalledApp>, Stopped> discoverApps(const Folders& folders,
                                                           const std::stop_token& stop) {
    Search search{stop, {}};
    auto apps = appsIn(folders, search);
    if (stop.stop_requested())
        return tl::unexpected(Stopped{});
    return std::move(search).findings(std::move(apps));
}

Findings<AppIdentity> embeddedIdentities(const std::vector<InstalledApp>& apps) {
    Search search;
    auto identities = embeddedIn(apps, search);
    return std::move(search).findings(std::move(identities));
}

Folders auxiliaryBundleDirectories(const Locations& locations) {
    const fs::path systemLibrary = locations.systemPath(SystemLibrary::folder);
    Folders folders;
    for (std::string_view name : pluginFolderNames) {
        folders.push_back(systemLibrary / name);
        folders.push_back(locations.home / "Library" / name);
    }
    return folders;
}

Findings<AppIdentity> auxiliaryIdentities(const Folders& folders) {
    Search search;
    auto identities = auxiliaryIn(folders, search);
    return std::move(search).findings(std::move(identities));
}

Folders launchAgentDirectories(const Locations& locations) {
    return {locations.home / "Library" / "LaunchAgents",
            locations.systemPath(SystemLibrary::launchAgents),
            locations.systemPath(SystemLibrary::launchDaemons)};
}

Findings<AppIdentity> launchAgentIdentities(const Folders& folders) {
    Search search;
    auto identities = launchAgentsIn(folders, search);
    return std::move(search).findings(std::move(identities));
}

tl::expected<Findings<AppIdentity>, Stopped> orphanClaimants(const Locations& locations,
                                                             const std::stop_token& stop) {
    Folders folders = defaultDirectories(locations);
    folders.push_back(locations.systemPath("/System/Applications"));
    Search search{stop, {}};
    const std::vector<InstalledApp> apps = appsIn(folders, search);

    std::vector<AppIdentity> claimants;
    for (const InstalledApp& app : apps)
        claimants.push_back(app.identity());
    append(claimants, embeddedIn(apps, search));
    append(claimants, auxiliaryIn(auxiliaryBundleDirectories(locations), search));
    append(claimants, launchAgentsIn(launchAgentDirectories(locations), search));
    if (stop.stop_requested())
        return tl::unexpected(Stopped{});
    return std::move(search).findings(std::move(claimants));
}

} // namespace dustwick::AppInventory
