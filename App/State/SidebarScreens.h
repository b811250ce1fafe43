// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The values the sidebar's selection takes for its three screens, besides an
// application's bundle identifier. The sidebar's entries carry them and the
// state dispatches on them, so each is written here once.
namespace dustwick::SidebarScreens {

inline constexpr std::string_view orphans = "dustwick.orphans";
inline constexpr std::string_view devCaches = "dustwick.dev-caches";
inline constexpr std::string_view startup = "dustwick.startup";

} // namespace dustwick::SidebarScreens
