// SPDX-License-Identifier: MIT
#include "Helper/HelperListener.h"

#include "Helper/HelperService.h"
#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>
#include <thread>

namespace dustwick {

namespace {

void setTimeouts(int connection, std::chrono::seconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count());
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

} // namespace

int HelperListener::start(const std::filesystem::path& socketPath, ListenerDelegate delegate,
                          HelperServiceConfiguration configuration) {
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
                           FileDescriptor(wakePipe[0]), FileDescriptor(wakePipe[1]));
    listener->run();
}

HelperListener::HelperListener(ListeningSocket socket, ListenerDelegate delegate,
                               HelperServiceConfiguration configuration, FileDescriptor wakeReader,
                               FileDescriptor wakeWriter)
    : m_socket(std::move(socket)), m_delegate(std::move(delegate)),
      m_configuration(std::move(configuration)), m_wakeReader(std::move(wakeReader)),
      m_wakeWriter(std::move(wakeWriter)) {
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
            if (exitDue && m_activeConnections == 0)
                endProcess();
            accepting = !exitDue && m_activeConnections < maximumConnections;
            if (m_exitAt && !exitDue) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*m_exitAt - now).count();
                timeout = static_cast<int>(left) + 1;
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
    {
        const std::lock_guard lock(m_mutex);
        ++m_activeConnections;
    }
    try {
        std::thread([this, descriptor = connection.release()] {
            const FileDescriptor owned(descriptor);
            try {
                serve(owned.get());
            } catch (...) {
                // Out of memory while serving: this connection is dropped,
                // the daemon goes on.
            }
            connectionEnded();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to serve it: the client sees its connection close.
        connectionEnded();
    }
}

void HelperListener::serve(int connection) const {
    setTimeouts(connection, connectionTimeout);
    const std::optional<ListenerDelegate::Peer> peer =
        m_delegate.shouldAcceptNewConnection(connection);
    if (!peer)
        return;
    // Anything malformed (too long, cut short, not JSON, not one of the three
    // requests) closes the connection without a reply.
    const std::optional<std::string> payload =
        HelperFrame::read(connection, HelperProtocol::maximumRequestSize);
    if (!payload)
        return;
    const std::optional<HelperRequest> request = HelperProtocol::decodeRequest(*payload);
    if (!request)
        return;

    const HelperService service(m_configuration, peer->uid, peer->gid);
    service.handle(*request, [connection](const HelperReply& reply) {
        const std::optional<std::string> encoded = HelperProtocol::encodeReply(reply);
        if (encoded && encoded->size() <= HelperProtocol::maximumReplySize)
            HelperFrame::write(connection, *encoded);
    });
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

void HelperListener::connectionEnded() {
    {
        const std::lock_guard lock(m_mutex);
        --m_activeConnections;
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
