// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dustwick {

// The helper daemon's registration status as the service manager reports it.
// The raw values are fixed: the window and the service layer compare with
// them, and they are the values the original platform uses.
enum class HelperStatus : int {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3,
};

// "not registered", "enabled", "requires approval", "not found": for
// diagnostics and tests, not for the window's wording.
std::string_view name(HelperStatus status);

} // namespace dustwick
