// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"
#include "Protocol/HelperReply.h"
#include "Protocol/HelperRequest.h"
#include "Remove/HelperFailure.h"

#include <tl/expected.hpp>

#include <chrono>
#include <filesystem>
#include <optional>

// The client side of the helper socket: one request, one reply, one
// connection. Synchronous and thread-safe; keeps nothing between calls.
namespace dustwick::HelperTransport {

// What a time limit covers.
enum class Limited {
    wholeCall, // connecting, sending and the reply together
    untilSent, // connecting and sending; the reply may take as long as it takes
};

// Connects to the daemon at `socketPath`, sends `request` and answers the
// daemon's reply. Before sending, the daemon is checked: the socket must lie
// in a folder owned by root that neither its group nor others may write, and
// the process that listens on it must run as root (its credentials on the
// socket).
//
// Without `timeLimit` the call waits for the reply or the end of the
// connection. With one, it gives up when the limit passes before what
// `limited` names is done, and closes the connection.
//
// Whatever fails answers a HelperFailure: noConnection when no trusted daemon
// took the request (none listening, an untrusted one, a request that cannot
// be encoded or is over HelperProtocol::maximumRequestSize); timedOut when the
// limit passed first; noUsableReply when the connection ended before a whole
// reply, or the reply is over HelperProtocol::maximumReplySize or not of the
// method's shape. Once a whole reply has been read, nothing that happens to
// the connection afterwards changes the answer.
[[nodiscard]] tl::expected<HelperReply, HelperFailure>
call(const HelperRequest& request,
     const std::filesystem::path& socketPath = HelperConstants::socketPath,
     std::optional<std::chrono::milliseconds> timeLimit = std::nullopt,
     Limited limited = Limited::wholeCall);

} // namespace dustwick::HelperTransport
