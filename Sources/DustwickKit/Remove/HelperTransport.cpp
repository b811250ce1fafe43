// SPDX-License-Identifier: MIT
#include "Remove/HelperTransport.h"

#include "Platform/FileDescriptor.h"
#include "Protocol/HelperFrame.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace dustwick {

namespace {

using Failure = tl::unexpected<std::string>;

// Only root can have put a socket into a folder that only root may write, so
// whoever answers there was set up by root. The peer check after connecting
// closes the gap between this test and the connection.
std::optional<std::string> untrustedFolder(const std::filesystem::path& socketPath) {
    const std::filesystem::path folder = socketPath.parent_path();
    struct stat status {};
    if (folder.empty() || ::stat(folder.c_str(), &status) != 0)
        return "cannot examine the folder of " + socketPath.string();
    if (!S_ISDIR(status.st_mode) || status.st_uid != 0 ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "the folder of " + socketPath.string() + " is not reserved to root";
    return std::nullopt;
}

} // namespace

tl::expected<HelperReply, std::string>
HelperTransport::call(const HelperRequest& request, const std::filesystem::path& socketPath) {
    const std::optional<std::string> payload = HelperProtocol::encodeRequest(request);
    if (!payload)
        return Failure("the request cannot be encoded");
    if (payload->size() > HelperProtocol::maximumRequestSize)
        return Failure("the request is too large");

    if (auto problem = untrustedFolder(socketPath))
        return Failure(*problem);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& pathText = socketPath.native();
    if (pathText.empty() || pathText.size() >= sizeof(address.sun_path))
        return Failure("the socket path is too long: " + pathText);
    std::memcpy(address.sun_path, pathText.c_str(), pathText.size() + 1);

    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isValid())
        return Failure(std::string("cannot create a socket: ") + std::strerror(errno));
    int connected;
    do {
        connected =
            ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0)
        return Failure("cannot connect to " + pathText + ": " + std::strerror(errno));

    ucred peer{};
    socklen_t peerSize = sizeof(peer);
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peerSize != sizeof(peer))
        return Failure("cannot read the daemon's credentials");
    if (peer.uid != 0)
        return Failure("the daemon does not run as root");

    if (!HelperFrame::write(socket.get(), *payload))
        return Failure("the connection closed before the request was sent");
    const std::optional<std::string> reply =
        HelperFrame::read(socket.get(), HelperProtocol::maximumReplySize);
    if (!reply)
        return Failure("the connection ended without a reply within the size limit");
    std::optional<HelperReply> decoded = HelperProtocol::decodeReply(request.method, *reply);
    if (!decoded)
        return Failure("the reply is malformed");
    return std::move(*decoded);
}

} // namespace dustwick
