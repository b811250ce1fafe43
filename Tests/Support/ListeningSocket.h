// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>

namespace dustwick::test {

// Waits until the Unix socket `socket` accepts a connection, trying every
// 10 ms for at most `patience`; whether it did. A program a test starts
// listens some time after it was started, and its first call must not come
// before. The default is generous: only a program that never listens should
// reach it.
[[nodiscard]] bool
waitUntilAccepting(const std::filesystem::path& socket,
                   std::chrono::milliseconds patience = std::chrono::seconds(10));

} // namespace dustwick::test
