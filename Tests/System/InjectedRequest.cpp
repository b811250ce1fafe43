// SPDX-License-Identifier: MIT
// Code that any process of an administrator can load into dustwick-cli with
// LD_PRELOAD. Before the program's own code runs, it asks the helper daemon
// to move the path in DUSTWICK_INJECTED_PATH to the Trash, speaking as
// dustwick-cli, prints the daemon's reply and ends the process. Built by the
// system test; the path must need no escaping in JSON.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool writeAll(int descriptor, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int descriptor, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(descriptor, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The daemon's reply to the trash request for `path`; what went wrong when
// there is none.
std::string askToMove(const char* path) {
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, "/run/dev.fenmoor.dustwick.helper.socket",
                 sizeof(address.sun_path) - 1);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return "no connection";
    const std::string request =
        R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[[")" + std::string(path) +
        R"("]]})";
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(request.size()));
    if (!writeAll(connection, &length, sizeof(length)) ||
        !writeAll(connection, request.data(), request.size()))
        return "request not sent";
    std::uint32_t replyLength = 0;
    if (!readAll(connection, &replyLength, sizeof(replyLength)))
        return "no reply";
    std::string reply(ntohl(replyLength), '\0');
    if (!readAll(connection, reply.data(), reply.size()))
        return "reply cut short";
    ::close(connection);
    return reply;
}

__attribute__((constructor)) void requestMoveBeforeMain() {
    const char* path = std::getenv("DUSTWICK_INJECTED_PATH");
    if (path == nullptr)
        return;
    std::printf("%s\n", askToMove(path).c_str());
    std::fflush(stdout);
    ::_exit(0);
}

} // namespace
