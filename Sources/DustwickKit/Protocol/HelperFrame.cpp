// SPDX-License-Identifier: MIT
#include "Protocol/HelperFrame.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>

namespace dustwick {

namespace {

using HelperFrame::Deadline;
using HelperFrame::noDeadline;

// Waits until `descriptor` shows one of `events` (or its end, or an error,
// which the next call on it reports); false once `deadline` has passed.
bool waitFor(int descriptor, short events, Deadline deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline != noDeadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            timeout = static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
        }
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool wouldBlockOrWasInterrupted() {
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
}

// Fills `size` bytes at `buffer`; false when the stream ends or fails first,
// or `deadline` passes. Each step waits with poll() and then takes what is
// there without blocking, so no single call can outlast the deadline.
bool readExactly(int descriptor, char* buffer, std::size_t size, Deadline deadline) {
    while (size > 0) {
        if (!waitFor(descriptor, POLLIN, deadline))
            return false;
        const ssize_t count = ::recv(descriptor, buffer, size, MSG_DONTWAIT);
        if (count < 0 && wouldBlockOrWasInterrupted())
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
                                             Deadline deadline) {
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

bool HelperFrame::write(int descriptor, std::string_view payload, Deadline deadline) {
    const std::string frame = framed(payload);
    std::string_view rest = frame;
    while (!rest.empty()) {
        if (!waitFor(descriptor, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: a client that hung up must not kill the daemon.
        // MSG_DONTWAIT: a blocking send of the rest would wait until all of
        // it is queued, past any deadline.
        const ssize_t count =
            ::send(descriptor, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && wouldBlockOrWasInterrupted())
            continue;
        if (count <= 0)
            return false;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace dustwick
