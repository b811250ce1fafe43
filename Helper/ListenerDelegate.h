// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick {

// Decides whether the daemon serves a new connection, from the client's
// credentials on the socket. Stateless; safe to use from any thread.
//
// The executable check stands in for a code-signing requirement but is not
// authorisation: a process can connect and then run an allowed program.
// Authorisation is HelperService's administrator check.
class ListenerDelegate {
public:
    // The client as its connection's credentials describe it (SO_PEERCRED:
    // the effective ids when it connected).
    struct Peer {
        pid_t pid = 0;
        // The process's start time (/proc/PID/stat), with which the
        // authority tells it from a later process given the same pid.
        std::uint64_t startTime = 0;
        uid_t uid = 0;
        gid_t gid = 0;
        // The allowed executable the client runs, as the delegate lists it.
        std::filesystem::path program;
    };

    // `allowedExecutables`: absolute paths of the programs whose processes
    // may be served.
    explicit ListenerDelegate(std::vector<std::filesystem::path> allowedExecutables);

    // The client on `connection` when it may be served; nothing when its
    // credentials or its start time cannot be read, it runs as root (uid 0), or the program it
    // runs is not one of the allowed executables. An allowed executable
    // counts only while it is a regular file owned by root that neither its
    // group nor others may write; the client's program is compared with it
    // by file identity (/proc/PID/exe), not by name.
    std::optional<Peer> shouldAcceptNewConnection(int connection) const;

    // What /proc says `pid` runs: the text of its executable's link, or
    // "unknown" when that cannot be read. For the audit trail only: names
    // prove nothing.
    static std::string programName(pid_t pid);

    // The start time of `pid`, field 22 of /proc/PID/stat (clock ticks after
    // the boot); nothing when it cannot be read.
    static std::optional<std::uint64_t> startTime(pid_t pid);

private:
    // The allowed executable `pid` runs, nothing when it runs none.
    std::optional<std::filesystem::path> allowedExecutableOf(pid_t pid) const;

    std::vector<std::filesystem::path> m_allowedExecutables;
};

} // namespace dustwick
