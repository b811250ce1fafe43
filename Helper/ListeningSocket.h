// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileDescriptor.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace dustwick {

// The daemon's listening Unix stream socket: either handed over by systemd
// (socket activation) or bound by the daemon itself when started by hand.
class ListeningSocket {
public:
    // The socket systemd passed: LISTEN_PID names this process and
    // LISTEN_FDS is "1", so descriptor 3 is the socket. Nothing when the
    // process was not started that way; an error when it was but descriptor 3
    // is not one listening Unix stream socket. Removes the LISTEN_*
    // variables from the environment either way, so that child processes do
    // not see them. Call before any other thread starts.
    static std::optional<tl::expected<ListeningSocket, std::string>> inherited();

    // A socket bound at `path` (mode 0666: authorisation is per peer) and
    // listening. A socket file left at `path` by a daemon that is gone is
    // replaced; an error when something else lies there or a daemon still
    // answers on it. Call before any other thread starts (it sets the umask
    // for the moment of binding).
    static tl::expected<ListeningSocket, std::string> bound(const std::filesystem::path& path);

    ListeningSocket(ListeningSocket&&) noexcept = default;
    ListeningSocket& operator=(ListeningSocket&&) noexcept = default;

    int descriptor() const { return m_descriptor.get(); }

    // Removes the socket file when this process bound it and it is still the
    // file it bound; does nothing for an inherited socket (systemd owns it).
    void removeBoundFile() const;

private:
    explicit ListeningSocket(FileDescriptor descriptor) : m_descriptor(std::move(descriptor)) {}

    FileDescriptor m_descriptor;
    std::filesystem::path m_boundPath; // empty for an inherited socket
    dev_t m_boundDevice = 0;
    ino_t m_boundInode = 0;
};

} // namespace dustwick
