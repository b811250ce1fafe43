// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"
#include "Protocol/HelperReply.h"
#include "Remove/HelperFailure.h"

#include <tl/expected.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The calls the application and the command-line tool make to the helper
// daemon. Each call opens a fresh connection, takes exactly one result and
// closes it. Each comes in two forms: the answer, which is the daemon's reply
// or why there is none (a HelperFailure), and the fallback form built on it,
// which turns every failure into a fixed result so that its callers never see
// an error. Synchronous: a call blocks its thread until the daemon answers,
// the connection fails or the call's time limit passes. Thread-safe.
namespace dustwick::HelperCalls {

// How long the version and read calls wait for the daemon: connecting,
// sending and its reply together. A trash call gets as long to connect and
// send; once its request is sent it waits for the reply without limit, since
// moving a large tree takes as long as it takes.
inline constexpr std::chrono::seconds callTimeLimit{30};

template <typename T>
using Answer = tl::expected<T, HelperFailure>;

// The daemon's interface version (HelperConstants::version when it is ours).
[[nodiscard]] Answer<std::string>
version(const std::filesystem::path& socketPath = HelperConstants::socketPath,
        std::chrono::milliseconds timeLimit = callTimeLimit);

// Asks the daemon to move `urls` into the calling user's Trash. Each URL is
// sent as its path text, as is and in order. The daemon's reply: one entry
// per path that was not moved cleanly, path to message. `timeLimit` bounds
// connecting and sending only.
[[nodiscard]] Answer<HelperReply::Dictionary>
tryTrashSystemItems(const std::vector<std::filesystem::path>& urls,
                    const std::filesystem::path& socketPath = HelperConstants::socketPath,
                    std::chrono::milliseconds timeLimit = callTimeLimit);

// The same with the fallback: on any failure, every path maps to
// HelperProtocol::connectionFailedMessage ("helper connection failed").
[[nodiscard]] std::map<std::string, std::string>
trashSystemItems(const std::vector<std::filesystem::path>& urls,
                 const std::filesystem::path& socketPath = HelperConstants::socketPath,
                 std::chrono::milliseconds timeLimit = callTimeLimit);

// The daemon's dump of the background-task database, or nothing when the
// daemon answered nil (it had none to give: a caller who is no
// administrator, or a tool that failed).
[[nodiscard]] Answer<std::optional<std::string>>
tryReadBackgroundItems(const std::filesystem::path& socketPath = HelperConstants::socketPath,
                       std::chrono::milliseconds timeLimit = callTimeLimit);

// The same with the fallback: nothing on any failure, as for nil.
[[nodiscard]] std::optional<std::string>
readBackgroundItems(const std::filesystem::path& socketPath = HelperConstants::socketPath,
                    std::chrono::milliseconds timeLimit = callTimeLimit);

} // namespace dustwick::HelperCalls
