// SPDX-License-Identifier: MIT
#include "Inventory/Homebrew.h"

#include "Platform/FileManager.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <set>

namespace dustwick::Homebrew {

// Each candidate is resolved under the system root of `locations` and kept only if something
// exists there. If neither Homebrew prefix is present, the answer is empty and later scans have
// nothing to list.
Folders caskroomRoots(const Locations& locations) {
    Folders roots;
    for (const char* caskroom : {"/opt/homebrew/Caskroom", "/usr/local/Caskroom"}) {
        const std::filesystem::path root = locations.systemPath(caskroom);
        if (FileManager::fileExists(root))
            roots.push_back(root);
    }
    return roots;
}

std::vector<CaskInstall> installedCasks(const Folders& roots) {
    std::vector<CaskInstall> casks;
    for (const std::filesystem::path& root : roots) {
        // An unlistable Caskroom counts as empty rather than ending the scan, so the other root is
        // still read.
        for (const std::filesystem::path& tokenFolder :
             FileManager::contentsOfDirectoryOrEmpty(root)) {
            // A token "folder" that is a file cannot be listed and is no cask.
            auto versions = FileManager::contentsOfDirectory(tokenFolder);
            if (!versions)
                continue;
            // A set keeps the names sorted and unique across versions: "Foo.app" in both "1.0" and
            // "2.0" gives one entry, as `CaskInstall::appNames` requires.
            std::set<std::string> appNames;
            for (const std::filesystem::path& version : *versions) {
                for (const std::filesystem::path& entry :
                     FileManager::contentsOfDirectoryOrEmpty(version)) {
                    // The extension is compared exactly, while the stored name keeps it, so
                    // entries look like "Foo.app".
                    if (FilePath::pathExtension(entry) == "app")
                        appNames.insert(FilePath::lastPathComponent(entry));
                }
            }
            // A token whose version folders hold no ".app" entry is dropped, as is a token with no
            // version folders.
            if (!appNames.empty())
                casks.push_back({FilePath::lastPathComponent(tokenFolder),
                                 std::vector<std::string>(appNames.begin(), appNames.end())});
        }
    }
    // A stable sort keeps equal tokens in root order: "firefox" under both roots gives two
    // entries, the first from "/opt/homebrew".
    std::stable_sort(casks.begin(), casks.end(),
                     [](const CaskInstall& a, const CaskInstall& b) { return a.token < b.token; });
    return casks;
}

std::optional<std::string> caskToken(std::string_view name, const std::vector<CaskInstall>& casks) {
    // This is a linear scan where the first cask holding `name` wins. The comparison is exact, so
    // "foo.app" does not find "Foo.app".
    for (const CaskInstall& cask : casks) {
        if (std::find(cask.appNames.begin(), cask.appNames.end(), name) != cask.appNames.end())
            return cask.token;
    }
    return std::nullopt;
}

} // namespace dustwick::Homebrew
