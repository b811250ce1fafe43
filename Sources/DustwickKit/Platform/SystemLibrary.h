// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

// The system's Library folder and the folders in it where applications leave
// files behind. The leftover scanner searches these folders and the helper
// daemon moves their direct children, so both take them from here: a folder
// the scanner searched but the daemon refused would show items that could
// never be removed. Paths as on the Mac; callers place them under the system
// root where they have one.
namespace dustwick::SystemLibrary {

inline constexpr std::string_view folder = "/Library";

inline constexpr std::string_view applicationSupport = "/Library/Application Support";
inline constexpr std::string_view caches = "/Library/Caches";
inline constexpr std::string_view preferences = "/Library/Preferences";
inline constexpr std::string_view launchAgents = "/Library/LaunchAgents";
inline constexpr std::string_view launchDaemons = "/Library/LaunchDaemons";
inline constexpr std::string_view privilegedHelperTools = "/Library/PrivilegedHelperTools";

// The six above, in the leftover catalogue's order.
inline constexpr std::array<std::string_view, 6> leftoverFolders = {
    applicationSupport, caches, preferences, launchAgents, launchDaemons, privilegedHelperTools,
};

} // namespace dustwick::SystemLibrary
