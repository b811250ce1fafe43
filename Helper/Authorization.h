// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace dustwick {

// The authority's answer to whether a caller may have one action done. Only
// `authorized` lets anything happen; every other answer refuses.
enum class Authorization {
    authorized,
    notAuthorized, // the rules said no, or the password typed was wrong
    dismissed,     // the person asked closed the password dialog
    noAgent,       // a password was needed but no authentication agent could ask
    unanswered,    // no system bus, no authority on it, an error, or no answer in time
};

// The polkit actions of the daemon, as its policy file declares them.
namespace AuthorizationActions {
inline constexpr std::string_view trashSystemItems =
    "dev.fenmoor.dustwick.helper.trash-system-items";
inline constexpr std::string_view readStartupItems =
    "dev.fenmoor.dustwick.helper.read-startup-items";
} // namespace AuthorizationActions

} // namespace dustwick
