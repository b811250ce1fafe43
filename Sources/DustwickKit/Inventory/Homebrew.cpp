// SPDX-License-Identifier: MIT
#include "Inventory/Homebrew.h"

#include "Platform/Environment.h"
#include "Platform/FileManager.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <set>

namespace dustwick::Homebrew {
namespace {

// The folder's children; none when it cannot be listed.
std::vector<std::filesystem::path> childrenOf(const std::filesystem::path& folder) {
    auto children = FileManager::contentsOfDirectory(folder);
    return children ? std::move(*children) : std::vector<std::filesystem::path>{};
}

} // namespace

Folders caskroomRoots() {
    Folders roots;
    for (const char* caskroom : {"/opt/homebrew/Caskroom", "/usr/local/Caskroom"}) {
        const std::filesystem::path root = Environment::systemPath(caskroom);
        if (FileManager::fileExists(root))
            roots.push_back(root);
    }
    return roots;
}

std::vector<CaskInstall> installedCasks(const std::optional<Folders>& roots) {
    std::vector<CaskInstall> casks;
    for (const std::filesystem::path& root : roots ? *roots : caskroomRoots()) {
        for (const std::filesystem::path& tokenFolder : childrenOf(root)) {
            // A token "folder" that is a file cannot be listed and is no cask.
            auto versions = FileManager::contentsOfDirectory(tokenFolder);
            if (!versions)
                continue;
            std::set<std::string> appNames;
            for (const std::filesystem::path& version : *versions) {
                for (const std::filesystem::path& entry : childrenOf(version)) {
                    if (FilePath::pathExtension(entry) == "app")
                        appNames.insert(FilePath::lastPathComponent(entry));
                }
            }
            if (!appNames.empty())
                casks.push_back({FilePath::lastPathComponent(tokenFolder),
                                 std::vector<std::string>(appNames.begin(), appNames.end())});
        }
    }
    std::stable_sort(casks.begin(), casks.end(),
                     [](const CaskInstall& a, const CaskInstall& b) { return a.token < b.token; });
    return casks;
}

std::optional<std::string> caskToken(std::string_view name, const std::vector<CaskInstall>& casks) {
    for (const CaskInstall& cask : casks) {
        if (std::find(cask.appNames.begin(), cask.appNames.end(), name) != cask.appNames.end())
            return cask.token;
    }
    return std::nullopt;
}

} // namespace dustwick::Homebrew
