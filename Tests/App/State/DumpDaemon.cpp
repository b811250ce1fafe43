// SPDX-License-Identifier: MIT
#include "DumpDaemon.h"

#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace dustwick::test {

DumpDaemon::DumpDaemon(const std::filesystem::path& socket, const std::string& dump) {
    // Listening before the child starts, so that the client's connection
    // never finds nobody there.
    m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listening, 1) != 0)
        throw std::runtime_error("cannot listen on " + socket.string());
    const std::string reply = nlohmann::json{{"reply", dump}}.dump();
    m_child.emplace([this, reply]() -> std::string {
        const int connection = ::accept(m_listening, nullptr, nullptr);
        if (HelperFrame::read(connection, HelperProtocol::maximumRequestSize))
            static_cast<void>(HelperFrame::write(connection, reply));
        ::close(connection);
        return "answered";
    });
}

DumpDaemon::~DumpDaemon() {
    // A child still waiting for its client gives up.
    ::shutdown(m_listening, SHUT_RDWR);
    m_child.reset();
    ::close(m_listening);
}

} // namespace dustwick::test
