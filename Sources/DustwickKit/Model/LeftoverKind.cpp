// SPDX-License-Identifier: MIT
#include "Model/LeftoverKind.h"

#include <algorithm>

namespace dustwick {

// The switch names all sixteen cases, so each enumerator gets its Library folder's display name.
std::string_view rawValue(LeftoverKind kind) {
    switch (kind) {
    case LeftoverKind::applicationSupport:
        return "Application Support";
    case LeftoverKind::caches:
        return "Caches";
    case LeftoverKind::preferences:
        return "Preferences";
    case LeftoverKind::byHostPreferences:
        return "Preferences (ByHost)";
    case LeftoverKind::containers:
        return "Containers";
    case LeftoverKind::groupContainers:
        return "Group Containers";
    case LeftoverKind::savedState:
        return "Saved Application State";
    case LeftoverKind::httpStorages:
        return "HTTP Storages";
    case LeftoverKind::webKit:
        return "WebKit";
    case LeftoverKind::logs:
        return "Logs";
    case LeftoverKind::launchAgents:
        return "Launch Agents";
    case LeftoverKind::applicationScripts:
        return "Application Scripts";
    case LeftoverKind::cookies:
        return "Cookies";
    case LeftoverKind::recentDocuments:
        return "Recent Documents";
    case LeftoverKind::launchDaemons:
        return "Launch Daemons";
    case LeftoverKind::privilegedHelpers:
        return "Privileged Helper Tools";
    }
    // Reached only for a value that names no case, such as one cast from an out-of-range integer.
    return {};
}

// A linear search of the sixteen cases in declaration order, comparing raw values byte for byte:
// "Caches" finds caches, but "caches" or the case name "applicationSupport" finds nothing, and so
// does the empty text, since every raw value is non-empty.
std::optional<LeftoverKind> leftoverKindFromRawValue(std::string_view text) {
    const auto* found = std::find_if(allLeftoverKinds.begin(), allLeftoverKinds.end(),
                                     [&](LeftoverKind kind) { return rawValue(kind) == text; });
    if (found == allLeftoverKinds.end())
        return std::nullopt;
    return *found;
}

} // namespace dustwick
