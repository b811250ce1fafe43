// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"
#include "Protocol/HelperReply.h"
#include "Protocol/HelperRequest.h"
#include "Remove/HelperTransport.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The calls the application and the command-line tool make to the helper
// daemon. Each call opens a fresh connection, takes exactly one result and
// closes it; a failed connection turns into a fixed fallback, so callers
// never see an error. Synchronous: each call blocks its thread until the
// daemon answers or the connection fails (no time-out). Thread-safe.
namespace dustwick::HelperCalls {

// The one call pattern behind the calls below. Sends `request` to the daemon
// at `socketPath`; `body(reply)` turns the reply into the result, or answers
// nothing when the reply is not the method's; `onFailure()` makes the
// fallback when no usable reply arrives. The first of reply and failure
// decides: a reply read whole stands whatever the connection does next.
template <typename Body, typename OnFailure>
auto withHelper(const HelperRequest& request, Body&& body, OnFailure&& onFailure,
                const std::filesystem::path& socketPath = HelperConstants::socketPath)
    -> decltype(onFailure()) {
    auto reply = HelperTransport::call(request, socketPath);
    if (reply) {
        auto result = std::forward<Body>(body)(*reply);
        if (result)
            return std::move(*result);
    }
    return std::forward<OnFailure>(onFailure)();
}

// Asks the daemon to move `urls` into the calling user's Trash. Each URL is
// sent as its path text, as is and in order. Answers the daemon's reply: one
// entry per path that was not moved cleanly, path to message. When the
// connection fails, every path maps to
// HelperProtocol::connectionFailedMessage ("helper connection failed").
std::map<std::string, std::string>
trashSystemItems(const std::vector<std::filesystem::path>& urls,
                 const std::filesystem::path& socketPath = HelperConstants::socketPath);

// The daemon's dump of the background-task database, or nothing when the
// daemon has none or the connection fails.
std::optional<std::string>
readBackgroundItems(const std::filesystem::path& socketPath = HelperConstants::socketPath);

} // namespace dustwick::HelperCalls
