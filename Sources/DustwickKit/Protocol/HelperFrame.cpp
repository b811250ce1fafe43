// SPDX-License-Identifier: MIT
#include "Protocol/HelperFrame.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dustwick {

namespace {

// Waits until `descriptor` is ready for `events` (or at its end, or failed:
// the call that follows tells), and false when `deadline` comes first.
// Without a deadline it returns at once and the blocking call that follows
// waits, so that the socket's own time-outs (SO_RCVTIMEO, SO_SNDTIMEO) still
// apply, which poll would ignore.
bool waitUntilReady(int descriptor, short events, const Deadline& deadline) {
    if (!deadline.isSet())
        return true;
    for (;;) {
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, deadline.pollTimeout());
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Fills `size` bytes at `buffer`; false when the stream ends or fails, or
// `deadline` passes, first.
bool readExactly(int descriptor, char* buffer, std::size_t size, const Deadline& deadline) {
    while (size > 0) {
        if (!waitUntilReady(descriptor, POLLIN, deadline))
            return false;
        const ssize_t count = ::read(descriptor, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        buffer += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::string HelperFrame::framed(std::string_view payload) {
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(headerSize + payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    frame.append(payload);
    return frame;
}

std::uint32_t HelperFrame::payloadLength(const std::array<unsigned char, headerSize>& header) {
    return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
           (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
}

std::optional<std::string_view> HelperFrame::payload(std::string_view frame,
                                                     std::size_t maximumSize) {
    if (frame.size() < headerSize)
        return std::nullopt;
    std::array<unsigned char, headerSize> header{};
    for (std::size_t i = 0; i < headerSize; ++i)
        header[i] = static_cast<unsigned char>(frame[i]);
    const std::uint32_t length = payloadLength(header);
    if (length > maximumSize || frame.size() - headerSize != length)
        return std::nullopt;
    return frame.substr(headerSize);
}

std::optional<std::string> HelperFrame::read(int descriptor, std::size_t maximumSize,
                                             const Deadline& deadline) {
    std::array<unsigned char, headerSize> header{};
    if (!readExactly(descriptor, reinterpret_cast<char*>(header.data()), header.size(), deadline))
        return std::nullopt;
    const std::uint32_t length = payloadLength(header);
    // Checked before anything is allocated or read: an oversized request
    // costs the daemon four bytes.
    if (length > maximumSize)
        return std::nullopt;
    std::string payload(length, '\0');
    if (!readExactly(descriptor, payload.data(), payload.size(), deadline))
        return std::nullopt;
    return payload;
}

bool HelperFrame::write(int descriptor, std::string_view payload, const Deadline& deadline) {
    const std::string frame = framed(payload);
    std::string_view rest = frame;
    while (!rest.empty()) {
        if (!waitUntilReady(descriptor, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: a client that hung up must not kill the daemon.
        // Under a deadline, MSG_DONTWAIT: a blocking send of a large frame
        // would wait for room for all of it, past the deadline; this one
        // takes what fits and the poll waits for more room.
        const int flags = MSG_NOSIGNAL | (deadline.isSet() ? MSG_DONTWAIT : 0);
        const ssize_t count = ::send(descriptor, rest.data(), rest.size(), flags);
        if (count < 0 &&
            (errno == EINTR || (deadline.isSet() && (errno == EAGAIN || errno == EWOULDBLOCK))))
            continue;
        if (count <= 0)
            return false;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace dustwick
