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
// The process ends 1.0 s after the first trash or read request has been
// answered, and only once no connection is being served any more; from that
// moment on it accepts nothing new (waiting clients stay queued on the
// socket for the next start).
class HelperListener {
public:
    static constexpr std::chrono::milliseconds exitDelay{1000};
    static constexpr std::chrono::milliseconds defaultTransferTimeLimit{10000};

    // Listens on the socket passed by systemd, or else binds `socketPath`,
    // and serves until the process ends. Answers an exit status (1) only when
    // it cannot start; otherwise it does not return. Call from the main
    // thread before any other thread exists.
    static int start(const std::filesystem::path& socketPath, ListenerDelegate delegate,
                     HelperServiceConfiguration configuration,
                     std::chrono::milliseconds transferTimeLimit = defaultTransferTimeLimit);

private:
    HelperListener(ListeningSocket socket, ListenerDelegate delegate,
                   HelperServiceConfiguration configuration,
                   std::chrono::milliseconds transferTimeLimit, FileDescriptor wakeReader,
                   FileDescriptor wakeWriter);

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
    std::chrono::milliseconds m_transferTimeLimit;
    FileDescriptor m_wakeReader;
    FileDescriptor m_wakeWriter;

    std::mutex m_mutex;
    ConnectionSlots m_slots;                                       // guarded by m_mutex
    std::optional<std::chrono::steady_clock::time_point> m_exitAt; // guarded by m_mutex
};

} // namespace dustwick
