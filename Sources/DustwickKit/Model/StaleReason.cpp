// SPDX-License-Identifier: MIT
#include "Model/StaleReason.h"

#include <algorithm>

namespace dustwick {

// Each raw value is the enumerator's own spelling.
std::string_view rawValue(StaleReason reason) {
    switch (reason) {
    case StaleReason::appInTrash:
        return "appInTrash";
    case StaleReason::appMissing:
        return "appMissing";
    }
    // Reached only for a value that names no case.
    return {};
}

// Tries appInTrash then appMissing; matching is exact, so "AppMissing" or "appMissing " yields
// nothing.
std::optional<StaleReason> staleReasonFromRawValue(std::string_view text) {
    const auto* found = std::find_if(allStaleReasons.begin(), allStaleReasons.end(),
                                     [&](StaleReason reason) { return rawValue(reason) == text; });
    if (found == allStaleReasons.end())
        return std::nullopt;
    return *found;
}

} // namespace dustwick
