// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Deadline.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The framing of helper messages on a stream socket: a 4-byte big-endian
// payload length, then the payload. One frame each way per connection.
namespace dustwick::HelperFrame {

inline constexpr std::size_t headerSize = 4;

// `payload` with its length header in front. The payload must be shorter
// than 4 GiB (the protocol's limits are far below).
std::string framed(std::string_view payload);

// The payload length a header announces.
std::uint32_t payloadLength(const std::array<unsigned char, headerSize>& header);

// The payload of `frame` when `frame` is exactly one frame whose length is at
// most `maximumSize`; nothing otherwise (too short, too long, bytes left over).
std::optional<std::string_view> payload(std::string_view frame, std::size_t maximumSize);

// Reads one frame from the stream socket `descriptor` and answers its
// payload. Nothing when the stream ends or fails first, when `deadline`
// passes before the whole frame is in, or when the header announces more than
// `maximumSize` bytes: then the payload is not read at all. Blocks (until the
// deadline, when there is one); retries interrupted reads.
[[nodiscard]] std::optional<std::string> read(int descriptor, std::size_t maximumSize,
                                              const Deadline& deadline = {});

// Writes `payload` as one frame to the stream socket `descriptor`. False when
// the peer is gone, the write fails or `deadline` passes before the whole
// frame is handed to the socket; never raises SIGPIPE.
bool write(int descriptor, std::string_view payload, const Deadline& deadline = {});

} // namespace dustwick::HelperFrame
