// SPDX-License-Identifier: MIT
#pragma once

#include "Helper/HelperServiceConfiguration.h"
#include "Helper/ListenerDelegate.h"
#include "Helper/ListeningSocket.h"
#include "Platform/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>

namespace dustwick {

// The daemon's process: the main thread accepts connections and ends the
// process; each accepted connection is served on a thread of its own (peer
// check, one request frame, one reply frame, close).
//
// The process ends 1.0 s after the first trash or read request has been
// answered, and only once no connection is being served any more; from that
// moment on it accepts nothing new (waiting clients stay queued on the
// socket for the next start).
class HelperListener {
public:
    static constexpr std::chrono::milliseconds exitDelay{1000};
    // Connections served at once; further clients wait in the socket's queue.
    static constexpr std::size_t maximumConnections = 16;
    // How long one read or write of a connection may stall before the
    // connection is dropped, so that an idle client cannot hold the daemon.
    static constexpr std::chrono::seconds connectionTimeout{10};

    // Listens on the socket passed by systemd, or else binds `socketPath`,
    // and serves until the process ends. Answers an exit status (1) only when
    // it cannot start; otherwise it does not return. Call from the main
    // thread before any other thread exists.
    static int start(const std::filesystem::path& socketPath, ListenerDelegate delegate,
                     HelperServiceConfiguration configuration);

private:
    HelperListener(ListeningSocket socket, ListenerDelegate delegate,
                   HelperServiceConfiguration configuration, FileDescriptor wakeReader,
                   FileDescriptor wakeWriter);

    [[noreturn]] void run();
    void acceptConnection();
    void serve(int connection) const;
    void scheduleExit();
    void connectionEnded();
    void wake() const;
    [[noreturn]] void endProcess() const;

    ListeningSocket m_socket;
    ListenerDelegate m_delegate;
    HelperServiceConfiguration m_configuration;
    FileDescriptor m_wakeReader;
    FileDescriptor m_wakeWriter;

    std::mutex m_mutex;
    std::size_t m_activeConnections = 0;                           // guarded by m_mutex
    std::optional<std::chrono::steady_clock::time_point> m_exitAt; // guarded by m_mutex
};

} // namespace dustwick
