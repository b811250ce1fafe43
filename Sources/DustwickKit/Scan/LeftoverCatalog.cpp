// SPDX-License-Identifier: MIT
#include "Scan/LeftoverCatalog.h"

#include "Platform/Environment.h"
#include "Platform/FilePath.h"

#include <string>
#include <string_view>
#include <utility>

namespace dustwick::LeftoverCatalog {

std::vector<SearchRoot> userRoots(const std::filesystem::path& home) {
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
    const std::filesystem::path library = home / "Library";
    std::vector<SearchRoot> roots;
    roots.reserve(std::size(table));
    for (const auto& [kind, subpath] : table)
        roots.push_back({kind, library / subpath});
    return roots;
}

std::vector<SearchRoot> systemRoots() {
    static const std::pair<LeftoverKind, std::string_view> table[] = {
        {LeftoverKind::applicationSupport, "/Library/Application Support"},
        {LeftoverKind::caches, "/Library/Caches"},
        {LeftoverKind::preferences, "/Library/Preferences"},
        {LeftoverKind::launchAgents, "/Library/LaunchAgents"},
        {LeftoverKind::launchDaemons, "/Library/LaunchDaemons"},
        {LeftoverKind::privilegedHelpers, "/Library/PrivilegedHelperTools"},
    };
    std::vector<SearchRoot> roots;
    roots.reserve(std::size(table));
    for (const auto& [kind, folder] : table)
        roots.push_back({kind, Environment::systemPath(folder)});
    return roots;
}

bool isSystemPath(const std::filesystem::path& url) {
    // The prefix is standardised too, so that a system root given with a
    // trailing or doubled slash still compares.
    const std::string prefix =
        FilePath::standardized(Environment::systemPath("/Library")).string() + '/';
    return FilePath::standardized(url).string().starts_with(prefix);
}

} // namespace dustwick::LeftoverCatalog
