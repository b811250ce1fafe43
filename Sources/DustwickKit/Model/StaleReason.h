// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dustwick {

// Why a background item no longer has a program behind it. The raw value of
// each case is its name.
enum class StaleReason {
    appInTrash, // the program lies in the Trash
    appMissing, // nothing exists where the item points
};

inline constexpr std::array<StaleReason, 2> allStaleReasons{StaleReason::appInTrash,
                                                            StaleReason::appMissing};

// "appInTrash", "appMissing".
std::string_view rawValue(StaleReason reason);

// The case whose raw value is exactly `rawValue`; nothing for any other text.
std::optional<StaleReason> staleReasonFromRawValue(std::string_view rawValue);

} // namespace dustwick
