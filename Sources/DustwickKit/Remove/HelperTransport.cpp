// SPDX-License-Identifier: MIT
#include "Remove/HelperTransport.h"

#include "Platform/Deadline.h"
#include "Platform/FileDescriptor.h"
#include "Protocol/HelperFrame.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>

namespace dustwick {

namespace {

using Kind = HelperFailure::Kind;

// Wraps a kind and a reason into the failure alternative of the call's `expected` result.
tl::unexpected<HelperFailure> failure(Kind kind, std::string reason) {
    return tl::unexpected(HelperFailure{kind, std::move(reason)});
}

// Only root can have put a socket into a folder that only root may write, so
// whoever answers there was set up by root. The peer check after connecting
// closes the gap between this test and the connection.
std::optional<std::string> untrustedFolder(const std::filesystem::path& socketPath) {
    // A bare file name has an empty parent path; it is refused below rather than tested against
    // the current folder.
    const std::filesystem::path folder = socketPath.parent_path();
    struct stat status {};
    if (folder.empty() || ::stat(folder.c_str(), &status) != 0)
        return "cannot examine the folder of " + socketPath.string();
    if (!S_ISDIR(status.st_mode) || status.st_uid != 0 ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "the folder of " + socketPath.string() + " is not reserved to root";
    return std::nullopt;
}

// A connect to a Unix socket whose daemon has a full backlog blocks until
// there is room, and a non-blocking one fails at once with no way to wait
// for the room; the send time-out is the one bound a blocking connect
// honours. False when it cannot be set.
bool limitConnect(int socket, const Deadline& deadline) {
    // Without a deadline the socket keeps no send time-out, and a blocking connect waits as long
    // as the backlog stays full.
    const auto left = deadline.remaining();
    if (!left)
        return true;
    // Zero would mean no time-out at all.
    const auto microseconds =
        std::max<std::int64_t>(std::chrono::ceil<std::chrono::microseconds>(*left).count(), 1);
    timeval value{};
    value.tv_sec = static_cast<time_t>(microseconds / 1'000'000);
    value.tv_usec = static_cast<suseconds_t>(microseconds % 1'000'000);
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value)) == 0;
}

} // namespace

tl::expected<HelperReply, HelperFailure>
HelperTransport::call(const HelperRequest& request, const std::filesystem::path& socketPath,
                      std::optional<std::chrono::milliseconds> timeLimit, Limited limited) {
    const Deadline deadline = Deadline::after(timeLimit);
    // For `untilSent` the reply gets an unset deadline, so reading waits until the reply arrives
    // or the connection ends.
    const Deadline replyDeadline = limited == Limited::wholeCall ? deadline : Deadline();

    // Encoding and size are checked before any socket exists, so a request the daemon would refuse
    // never reaches it; both cases report noConnection.
    const std::optional<std::string> payload = HelperProtocol::encodeRequest(request);
    if (!payload)
        return failure(Kind::noConnection, "the request cannot be encoded");
    if (payload->size() > HelperProtocol::maximumRequestSize)
        return failure(Kind::noConnection, "the request is too large");

    if (auto problem = untrustedFolder(socketPath))
        return failure(Kind::noConnection, *problem);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& pathText = socketPath.native();
    // `sun_path` must also hold the terminating NUL, hence `>=`; the `memcpy` copies size + 1
    // bytes to include it.
    if (pathText.empty() || pathText.size() >= sizeof(address.sun_path))
        return failure(Kind::noConnection, "the socket path is too long: " + pathText);
    std::memcpy(address.sun_path, pathText.c_str(), pathText.size() + 1);

    // CLOEXEC keeps this descriptor out of any program this process goes on to run.
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isValid())
        return failure(Kind::noConnection,
                       std::string("cannot create a socket: ") + std::strerror(errno));
    int connected;
    // A connect interrupted by a signal is retried. Each try checks the deadline first and sets
    // the send time-out again to the time left, so retries never stretch the limit.
    do {
        if (deadline.hasPassed())
            return failure(Kind::timedOut, "no room at " + pathText + " within the time limit");
        if (!limitConnect(socket.get(), deadline))
            return failure(Kind::noConnection, std::string("cannot bound the wait to connect: ") +
                                                   std::strerror(errno));
        connected =
            ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        // A connect cut short by the send time-out fails with EAGAIN or EINPROGRESS. Only when a
        // deadline was set does that count as a time-out; otherwise it is a connection error.
        if (deadline.isSet() && (errno == EAGAIN || errno == EINPROGRESS))
            return failure(Kind::timedOut, "no room at " + pathText + " within the time limit");
        return failure(Kind::noConnection,
                       "cannot connect to " + pathText + ": " + std::strerror(errno));
    }

    ucred peer{};
    socklen_t peerSize = sizeof(peer);
    // SO_PEERCRED gives the credentials of the process that listened on the socket. The size check
    // makes sure the whole `ucred` was filled before `uid` is trusted.
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peerSize != sizeof(peer))
        return failure(Kind::noConnection, "cannot read the daemon's credentials");
    if (peer.uid != 0)
        return failure(Kind::noConnection, "the daemon does not run as root");

    // Sending is bounded by the main deadline for both kinds of limit; whether it has passed
    // decides between timedOut and a closed connection.
    if (!HelperFrame::write(socket.get(), *payload, deadline)) {
        if (deadline.hasPassed())
            return failure(Kind::timedOut, "the request was not taken within the time limit");
        return failure(Kind::noConnection, "the connection closed before the request was sent");
    }
    const std::optional<std::string> reply =
        HelperFrame::read(socket.get(), HelperProtocol::maximumReplySize, replyDeadline);
    if (!reply) {
        // Only the reply's own deadline can make this a time-out. Under `untilSent`, a failed read
        // is reported as noUsableReply.
        if (replyDeadline.hasPassed())
            return failure(Kind::timedOut, "no reply within the time limit");
        return failure(Kind::noUsableReply,
                       "the connection ended without a reply within the size limit");
    }
    // The reply is decoded against the request's own method, which is what lets HelperCalls take
    // the variant's alternative without a check.
    std::optional<HelperReply> decoded = HelperProtocol::decodeReply(request.method, *reply);
    if (!decoded)
        return failure(Kind::noUsableReply, "the reply is malformed");
    return std::move(*decoded);
}

} // namespace dustwick
