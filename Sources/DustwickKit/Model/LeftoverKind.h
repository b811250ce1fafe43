// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustwick {

// The kinds of Library location a leftover is found in. The raw value of each
// case is the location's human-readable name.
enum class LeftoverKind {
    applicationSupport,
    caches,
    preferences,
    byHostPreferences,
    containers,
    groupContainers,
    savedState,
    httpStorages,
    webKit,
    logs,
    launchAgents,
    applicationScripts,
    cookies,
    recentDocuments,
    launchDaemons,
    privilegedHelpers,
};

inline constexpr std::array<LeftoverKind, 16> allLeftoverKinds{
    LeftoverKind::applicationSupport,
    LeftoverKind::caches,
    LeftoverKind::preferences,
    LeftoverKind::byHostPreferences,
    LeftoverKind::containers,
    LeftoverKind::groupContainers,
    LeftoverKind::savedState,
    LeftoverKind::httpStorages,
    LeftoverKind::webKit,
    LeftoverKind::logs,
    LeftoverKind::launchAgents,
    LeftoverKind::applicationScripts,
    LeftoverKind::cookies,
    LeftoverKind::recentDocuments,
    LeftoverKind::launchDaemons,
    LeftoverKind::privilegedHelpers,
};

// "Application Support", "Preferences (ByHost)", ...
std::string_view rawValue(LeftoverKind kind);

// The case whose raw value is exactly `rawValue` (case-sensitive); nothing
// for any other text, the case names included.
std::optional<LeftoverKind> leftoverKindFromRawValue(std::string_view rawValue);

} // namespace dustwick
