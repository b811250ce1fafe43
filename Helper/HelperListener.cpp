// SPDX-License-Identifier: MIT
#include "Helper/HelperListener.h"

#include "Helper/AuditLine.h"
#include "Helper/HelperService.h"
#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace dustwick {

namespace {

// The ids a connection's client had when it connected; the kernel keeps
// them with the socket, so asking costs no wait on the client.
std::optional<ucred> peerCredentials(int connection) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return std::nullopt;
    return credentials;
}

std::optional<uid_t> peerUser(int connection) {
    const std::optional<ucred> credentials = peerCredentials(connection);
    return credentials ? std::optional(credentials->uid) : std::nullopt;
}

// The audit line of a connection the delegate refused.
std::string refusal(int connection) {
    const std::optional<ucred> credentials = peerCredentials(connection);
    if (!credentials)
        return "a client whose credentials cannot be read: refused";
    return AuditLine::client(credentials->uid, credentials->pid,
                             ListenerDelegate::programName(credentials->pid)) +
           (credentials->uid == 0 ? ": refused: root needs no helper"
                                  : ": refused: not an installed Dustwick program");
}

} // namespace

int HelperListener::start(const std::filesystem::path& socketPath, ListenerDelegate delegate,
                          HelperServiceConfiguration configuration, Limits limits) {
    auto socket = [&]() -> tl::expected<ListeningSocket, std::string> {
        if (auto inherited = ListeningSocket::inherited())
            return std::move(*inherited);
        return ListeningSocket::bound(socketPath);
    }();
    if (!socket) {
        std::fprintf(stderr, "%s: %s\n", "dev.fenmoor.dustwick.helper", socket.error().c_str());
        return 1;
    }
    // Accepting never blocks: a client that gives up between poll() and
    // accept() must not stall the main thread.
    const int flags = ::fcntl(socket->descriptor(), F_GETFL);
    if (flags < 0 || ::fcntl(socket->descriptor(), F_SETFL, flags | O_NONBLOCK) != 0) {
        std::perror("dev.fenmoor.dustwick.helper: cannot configure the socket");
        return 1;
    }
    std::array<int, 2> wakePipe{};
    if (::pipe2(wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("dev.fenmoor.dustwick.helper: cannot create a pipe");
        return 1;
    }
    // Never destroyed: the process ends inside run(), and the connection
    // threads refer to the listener until then.
    auto* listener =
        new HelperListener(std::move(*socket), std::move(delegate), std::move(configuration),
                           limits, FileDescriptor(wakePipe[0]), FileDescriptor(wakePipe[1]));
    listener->run();
}

HelperListener::HelperListener(ListeningSocket socket, ListenerDelegate delegate,
                               HelperServiceConfiguration configuration, Limits limits,
                               FileDescriptor wakeReader, FileDescriptor wakeWriter)
    : m_socket(std::move(socket)), m_delegate(std::move(delegate)),
      m_configuration(std::move(configuration)), m_limits(limits),
      m_wakeReader(std::move(wakeReader)), m_wakeWriter(std::move(wakeWriter)),
      m_idleSince(std::chrono::steady_clock::now()) {
    m_configuration.scheduleExit = [this] { scheduleExit(); };
}

void HelperListener::run() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        bool accepting = true;
        int timeout = -1; // milliseconds; -1: until something happens
        {
            const std::lock_guard lock(m_mutex);
            const Clock::time_point now = Clock::now();
            const bool exitDue = m_exitAt && now >= *m_exitAt;
            // Idle only while nothing is served: a connection, however slow,
            // is bounded by the transfer limits and the work it asked for.
            const std::optional<Clock::time_point> idleEnd =
                m_slots.isEmpty() ? std::optional(m_idleSince + m_limits.idle) : std::nullopt;
            if (m_slots.isEmpty() && (exitDue || now >= *idleEnd))
                endProcess();
            accepting = !exitDue && !m_slots.isFull();
            // Woken by the nearer of the two moments, or by a connection.
            std::optional<Clock::time_point> wakeAt = idleEnd;
            if (m_exitAt && !exitDue && (!wakeAt || *m_exitAt < *wakeAt))
                wakeAt = m_exitAt;
            if (wakeAt) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now);
                timeout = static_cast<int>(left.count()) + 1;
            }
        }
        std::array<pollfd, 2> watched{{
            {m_wakeReader.get(), POLLIN, 0},
            {accepting ? m_socket.descriptor() : -1, POLLIN, 0},
        }};
        if (::poll(watched.data(), watched.size(), timeout) < 0)
            continue; // EINTR; anything else shows again on the next round
        if (watched[0].revents != 0) {
            std::array<char, 64> drained{};
            while (::read(m_wakeReader.get(), drained.data(), drained.size()) > 0) {
            }
        }
        if (watched[1].revents != 0)
            acceptConnection();
    }
}

void HelperListener::acceptConnection() {
    FileDescriptor connection(::accept4(m_socket.descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.isValid()) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of resources: pause instead of spinning on a socket that
            // stays readable; running connections free some.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return;
    }
    // The slot is taken here, in the order the connections arrive, before
    // anything about the client is waited for. One over the user's share is
    // closed unanswered.
    const std::optional<uid_t> user = peerUser(connection.get());
    if (!user)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_slots.take(*user))
            return;
        m_idleSince = std::chrono::steady_clock::now();
    }
    try {
        std::thread([this, descriptor = connection.release(), user = *user] {
            const FileDescriptor owned(descriptor);
            try {
                serve(owned.get());
            } catch (...) {
                // Out of memory while serving: this connection is dropped,
                // the daemon goes on.
            }
            connectionEnded(user);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to serve it: the client sees its connection close.
        connectionEnded(*user);
    }
}

void HelperListener::serve(int connection) const {
    // The whole request, not each read of it: a client that sends a byte
    // now and then would otherwise hold its slot for as long as it likes.
    const Deadline requestDeadline = Deadline::after(m_limits.transfer);
    const std::optional<ListenerDelegate::Peer> peer =
        m_delegate.shouldAcceptNewConnection(connection);
    if (!peer)
        return AuditLine::write(refusal(connection));
    const std::string client = AuditLine::client(peer->uid, peer->pid, peer->program.native());
    // Anything malformed (too long, cut short, not JSON, not one of the three
    // requests) closes the connection without a reply.
    const std::optional<std::string> payload =
        HelperFrame::read(connection, HelperProtocol::maximumRequestSize, requestDeadline);
    if (!payload)
        return AuditLine::write(client + ": no whole request (none, too long or too slow); "
                                         "closed without a reply");
    const std::optional<HelperRequest> request = HelperProtocol::decodeRequest(*payload);
    if (!request)
        return AuditLine::write(client + ": not a request of the helper's; closed without a "
                                         "reply");

    const HelperService service(m_configuration, {peer->pid, peer->startTime, peer->uid}, peer->gid,
                                connection);
    const std::string done = service.handle(*request, [this, connection](const HelperReply& reply) {
        const std::optional<std::string> encoded = HelperProtocol::encodeReply(reply);
        // Counted from now: the work before the reply is the daemon's, the
        // pace at which the reply is taken in is the client's.
        if (encoded && encoded->size() <= HelperProtocol::maximumReplySize)
            HelperFrame::write(connection, *encoded, Deadline::after(m_limits.transfer));
    });
    AuditLine::write(client + ": " + done);
}

void HelperListener::scheduleExit() {
    {
        const std::lock_guard lock(m_mutex);
        // The first request to schedule an exit fixes the moment.
        if (!m_exitAt)
            m_exitAt = std::chrono::steady_clock::now() + exitDelay;
    }
    wake();
}

void HelperListener::connectionEnded(uid_t user) {
    {
        const std::lock_guard lock(m_mutex);
        m_slots.release(user);
        m_idleSince = std::chrono::steady_clock::now();
    }
    wake();
}

void HelperListener::wake() const {
    const char byte = 0;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWriter.get(), &byte, 1);
}

void HelperListener::endProcess() const {
    m_socket.removeBoundFile();
    // No connection is being served; _exit skips destructors that other
    // (finished, detached) threads might still be passing through.
    ::_exit(0);
}

} // namespace dustwick
