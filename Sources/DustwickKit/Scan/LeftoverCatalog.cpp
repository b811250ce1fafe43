// SPDX-License-Identifier: MIT
#include "Scan/LeftoverCatalog.h"

#include "Platform/FilePath.h"
#include "Platform/SystemLibrary.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace dustwick::LeftoverCatalog {

std::vector<SearchRoot> userRoots(const std::filesystem::path& home) {
    // The table's order is the order of the returned roots. The recent-documents entry is a
    // relative path several levels below Application Support, joined as one piece.
    static const std::pair<LeftoverKind, std::string_view> table[] = {
        {LeftoverKind::applicationSupport, "Application Support"},
        {LeftoverKind::caches, "Caches"},
        {LeftoverKind::preferences, "Preferences"},
        {LeftoverKind::byHostPreferences, "Preferences/ByHost"},
        {LeftoverKind::containers, "Containers"},
        {LeftoverKind::groupContainers, "Group Containers"},
        {LeftoverKind::savedState, "Saved Application State"},
        {LeftoverKind::httpStorages, "HTTPStorages"},
        {LeftoverKind::webKit, "WebKit"},
        {LeftoverKind::logs, "Logs"},
        {LeftoverKind::launchAgents, "LaunchAgents"},
        {LeftoverKind::applicationScripts, "Application Scripts"},
        {LeftoverKind::cookies, "Cookies"},
        {LeftoverKind::recentDocuments, "Application Support/com.apple.sharedfilelist/"
                                        "com.apple.LSSharedFileList.ApplicationRecentDocuments"},
    };
    // Each subpath is appended to home/Library, so home "/Users/a" with "Preferences/ByHost" gives
    // "/Users/a/Library/Preferences/ByHost". Whether the folder exists is never checked.
    const std::filesystem::path library = home / "Library";
    std::vector<SearchRoot> roots;
    roots.reserve(std::size(table));
    for (const auto& [kind, subpath] : table)
        roots.push_back({kind, library / subpath});
    return roots;
}

std::vector<SearchRoot> systemRoots(const Locations& locations) {
    // The folder names come from SystemLibrary and pass through locations.systemPath, so one
    // system root relocates all six roots together.
    static const std::pair<LeftoverKind, std::string_view> table[] = {
        {LeftoverKind::applicationSupport, SystemLibrary::applicationSupport},
        {LeftoverKind::caches, SystemLibrary::caches},
        {LeftoverKind::preferences, SystemLibrary::preferences},
        {LeftoverKind::launchAgents, SystemLibrary::launchAgents},
        {LeftoverKind::launchDaemons, SystemLibrary::launchDaemons},
        {LeftoverKind::privilegedHelpers, SystemLibrary::privilegedHelperTools},
    };
    std::vector<SearchRoot> roots;
    roots.reserve(std::size(table));
    for (const auto& [kind, folder] : table)
        roots.push_back({kind, locations.systemPath(folder)});
    return roots;
}

bool isOwnFolder(const std::filesystem::path& url) {
    const std::string_view name = FilePath::childName(url);
    // Only the entry's characters are lowered, which works because ownFolderName is all
    // lower-case. The cast to unsigned char keeps tolower defined for non-ASCII bytes. Passing
    // both ranges makes a name of different length compare unequal.
    return std::equal(
        name.begin(), name.end(), ownFolderName.begin(), ownFolderName.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool isSystemPath(const std::filesystem::path& url, const Locations& locations) {
    // The prefix is standardised too, so that a system root given with a
    // trailing or doubled slash still compares.
    const std::string prefix =
        FilePath::standardized(locations.systemPath(SystemLibrary::folder)).string() + '/';
    // The appended "/" keeps "/Library" itself and siblings such as "/LibraryX" outside. The
    // comparison is by bytes, so letter case counts.
    return FilePath::standardized(url).string().starts_with(prefix);
}

} // namespace dustwick::LeftoverCatalog
