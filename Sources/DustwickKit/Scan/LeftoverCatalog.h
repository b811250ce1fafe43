// SPDX-License-Identifier: MIT
#pragma once

#include "Model/SearchRoot.h"
#include "Platform/Locations.h"

#include <filesystem>
#include <string_view>
#include <vector>

// The fixed table of places where applications leave files behind: fourteen
// folders in the user's Library and six in the system's, each with the kind
// given to what is found there. Stateless; every call builds its answer
// afresh and never checks that a folder exists.
namespace dustwick::LeftoverCatalog {

// The name of this application's own folders in the Library folders (its
// support folder holds the record of its removals). An entry of that name is
// nobody's leftover and no orphan, not even of an application with that
// identifier: the scanners never offer it.
inline constexpr std::string_view ownFolderName = "dev.fenmoor.dustwick";

// Whether the last component of `url` is `ownFolderName`, letter case
// ignored.
[[nodiscard]] bool isOwnFolder(const std::filesystem::path& url);

// The fourteen roots in `home`'s "Library" folder, in this order:
// Application Support, Caches, Preferences, Preferences/ByHost, Containers,
// Group Containers, Saved Application State, HTTPStorages, WebKit, Logs,
// LaunchAgents, Application Scripts, Cookies, and the recent-documents lists
// in Application Support/com.apple.sharedfilelist.
[[nodiscard]] std::vector<SearchRoot> userRoots(const std::filesystem::path& home);

// The six roots in the system's "/Library" folder (`SystemLibrary`, under
// the system root of `locations`), in this order: Application Support,
// Caches, Preferences, LaunchAgents, LaunchDaemons, PrivilegedHelperTools.
[[nodiscard]] std::vector<SearchRoot> systemRoots(const Locations& locations);

// Whether `url`, with its "." and ".." components resolved lexically
// (symbolic links are not resolved), lies inside the system's "/Library"
// folder (under the system root of `locations`): its path starts with that
// folder and a "/", letter case included. "/Library" itself is not inside.
[[nodiscard]] bool isSystemPath(const std::filesystem::path& url, const Locations& locations);

} // namespace dustwick::LeftoverCatalog
