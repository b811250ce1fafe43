// SPDX-License-Identifier: MIT
#include "Support/ListeningSocket.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace dustwick::test {

namespace {

// Makes one connection attempt. A socket file that is missing, or has no listener, simply gives
// false. The descriptor is closed at once, because only whether connect succeeded matters.
bool accepts(const std::filesystem::path& socket) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of sun_path, so the zeroed address always keeps a terminating
    // NUL, even for an overlong path.
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    const bool connected =
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor);
    return connected;
}

} // namespace

bool waitUntilAccepting(const std::filesystem::path& socket, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    // The deadline comes from a steady clock, so a change of the wall clock neither shortens nor
    // stretches the wait. A zero patience makes no attempt at all and answers false.
    for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        if (accepts(socket))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace dustwick::test
