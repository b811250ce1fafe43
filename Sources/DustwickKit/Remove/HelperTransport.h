// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"
#include "Protocol/HelperReply.h"
#include "Protocol/HelperRequest.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>

// The client side of the helper socket: one request, one reply, one
// connection. Synchronous and thread-safe; keeps nothing between calls.
namespace dustwick::HelperTransport {

// Connects to the daemon at `socketPath`, sends `request` and answers the
// daemon's reply. Before sending, the daemon is checked: the socket must lie
// in a folder owned by root that neither its group nor others may write, and
// the process that listens on it must run as root (its credentials on the
// socket). Whatever fails (no daemon, an untrusted daemon, a connection
// closed before a whole reply, a reply over HelperProtocol::maximumReplySize
// or not of the method's shape) answers a one-line description, for
// diagnostics only. There is no time-out: the call waits for the reply or
// the end of the connection. Once a whole reply has been read, nothing that
// happens to the connection afterwards changes the answer.
tl::expected<HelperReply, std::string>
call(const HelperRequest& request,
     const std::filesystem::path& socketPath = HelperConstants::socketPath);

} // namespace dustwick::HelperTransport
