// SPDX-License-Identifier: MIT
#pragma once

#include "Support/ChildProcess.h"

#include <filesystem>
#include <optional>
#include <string>

namespace dustwick::test {

// A stand-in for the helper daemon in a child of this process, listening on
// `socket`: it answers the first request with `dump` as the reply (a string,
// as the daemon answers a read of the startup-item database) and ends. The
// client trusts it only when this process runs as root.
class DumpDaemon {
public:
    DumpDaemon(const std::filesystem::path& socket, const std::string& dump);
    ~DumpDaemon();
    DumpDaemon(const DumpDaemon&) = delete;
    DumpDaemon& operator=(const DumpDaemon&) = delete;

private:
    int m_listening = -1;
    std::optional<ChildProcess> m_child;
};

} // namespace dustwick::test
