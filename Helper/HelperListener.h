// SPDX-License-Identifier: MIT
#pragma once

#include "Helper/ConnectionSlots.h"
#include "Helper/HelperServiceConfiguration.h"
#include "Helper/ListenerDelegate.h"
#include "Helper/ListeningSocket.h"
#include "Platform/FileDescriptor.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

namespace dustwick {

// The daemon's process: the main thread accepts connections and ends the
// process; each accepted connection is served on a thread of its own (peer
// check, one request frame, one reply frame, close).
//
// Connections take the slots of ConnectionSlots: while all are taken,
// further clients wait in the socket's queue; a connection of a user who
// already holds a user's share is closed at once, without a reply. A client
// has `transferTimeLimit` to send its whole request, counted from the
// accept, and again to take in the whole reply, counted from the moment the
// reply is ready; its connection is closed when either runs out. The work in
// between (a move, the background-task tool's run) is not limited.
//
// The process ends with status 0 (waiting clients stay queued on the socket
// for the next start, and from that moment on nothing new is accepted) when
// no connection is being served and either
// - 1.0 s has passed since the first trash or read request was answered, or
// - `idleTimeLimit` has passed without a connection: counted from the start
//   and again from the end of each connection, whatever it asked or did not
//   ask. A daemon started with no client (a package upgrade restarts it) or
//   whose clients only connect, or ask only for the version, so ends too.
class HelperListener {
public:
    static constexpr std::chrono::milliseconds exitDelay{1000};
    static constexpr std::chrono::milliseconds defaultTransferTimeLimit{10000};
    static constexpr std::chrono::milliseconds defaultIdleTimeLimit{10000};

    // How long clients may take and the daemon may stay idle.
    struct Limits {
        std::chrono::milliseconds transfer = defaultTransferTimeLimit;
        std::chrono::milliseconds idle = defaultIdleTimeLimit;
    };

    // Listens on the socket passed by systemd, or else binds `socketPath`,
    // and serves until the process ends. Answers an exit status (1) only when
    // it cannot start; otherwise it does not return. Call from the main
    // thread before any other thread exists.
    static int start(const std::filesystem::path& socketPath, ListenerDelegate delegate,
                     HelperServiceConfiguration configuration, Limits limits);

private:
    HelperListener(ListeningSocket socket, ListenerDelegate delegate,
                   HelperServiceConfiguration configuration, Limits limits,
                   FileDescriptor wakeReader, FileDescriptor wakeWriter);

    [[noreturn]] void run();
    void acceptConnection();
    void serve(int connection) const;
    void scheduleExit();
    void connectionEnded(uid_t user);
    void wake() const;
    [[noreturn]] void endProcess() const;

    ListeningSocket m_socket;
    ListenerDelegate m_delegate;
    HelperServiceConfiguration m_configuration;
    Limits m_limits;
    FileDescriptor m_wakeReader;
    FileDescriptor m_wakeWriter;

    std::mutex m_mutex;
    ConnectionSlots m_slots;                                       // guarded by m_mutex
    std::optional<std::chrono::steady_clock::time_point> m_exitAt; // guarded by m_mutex
    // The start, or the end of the last connection: the idle time counts
    // from here while no connection is being served.
    std::chrono::steady_clock::time_point m_idleSince; // guarded by m_mutex
};

} // namespace dustwick
