// SPDX-License-Identifier: MIT
#pragma once

#include "Helper/Authorization.h"
#include "Helper/AuthorizationSubject.h"

#include <chrono>
#include <string_view>

// The system's authority: polkitd's org.freedesktop.PolicyKit1.Authority on
// the system bus, reached with sd-bus. The bus is the one sd-bus connects to
// for the system bus: DBUS_SYSTEM_BUS_ADDRESS when set, the standard socket
// otherwise. Thread-safe: each question opens a connection of its own.
namespace dustwick::PolkitAuthority {

// Asks CheckAuthorization whether `caller` may have `action` done, with user
// interaction allowed, so that the caller's authentication agent asks for a
// password when the policy wants one. Waits at most `timeLimit` for the
// answer; after that the question is withdrawn (CancelCheckAuthorization) so
// that no dialog stays open for a request nobody waits for. No bus, no
// authority on it, an error or no answer in time: `unanswered`.
Authorization check(std::string_view action, const AuthorizationSubject& caller,
                    std::chrono::milliseconds timeLimit);

} // namespace dustwick::PolkitAuthority
