// SPDX-License-Identifier: MIT
#include "Helper/ListenerDelegate.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>

namespace dustwick {

ListenerDelegate::ListenerDelegate(std::vector<std::filesystem::path> allowedExecutables)
    : m_allowedExecutables(std::move(allowedExecutables)) {}

std::optional<ListenerDelegate::Peer>
ListenerDelegate::shouldAcceptNewConnection(int connection) const {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return std::nullopt;
    // A root client has no need of the daemon, and refusing it keeps the
    // daemon from ever handing items over to root.
    if (credentials.uid == 0)
        return std::nullopt;
    // Read first, as near the accept as can be: the authority is asked about
    // the process that started then, never about a later one with its pid.
    const std::optional<std::uint64_t> started = startTime(credentials.pid);
    if (!started)
        return std::nullopt;
    std::optional<std::filesystem::path> program = allowedExecutableOf(credentials.pid);
    if (!program)
        return std::nullopt;
    return Peer{credentials.pid, *started, credentials.uid, credentials.gid, std::move(*program)};
}

std::string ListenerDelegate::programName(pid_t pid) {
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error || pid <= 0 ? std::string("unknown") : target.native();
}

std::optional<std::uint64_t> ListenerDelegate::startTime(pid_t pid) {
    if (pid <= 0)
        return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The name, field 2, is in parentheses and may hold anything, blanks
    // and parentheses included: the fields are counted from the last ")".
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 22; ++number) {
        if (!(fields >> field))
            return std::nullopt;
    }
    std::uint64_t started = 0;
    if (!(fields >> started))
        return std::nullopt;
    return started;
}

std::optional<std::filesystem::path> ListenerDelegate::allowedExecutableOf(pid_t pid) const {
    // pid 0: the client lives in another pid namespace and cannot be named.
    if (pid <= 0)
        return std::nullopt;
    // stat follows /proc/PID/exe to the very file the process runs, even one
    // renamed or replaced since; comparing device and inode avoids trusting
    // the link's text.
    struct stat running {};
    const std::string executableLink = "/proc/" + std::to_string(pid) + "/exe";
    if (::stat(executableLink.c_str(), &running) != 0)
        return std::nullopt;
    for (const auto& allowed : m_allowedExecutables) {
        struct stat status {};
        if (::stat(allowed.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A program that anybody but root could change proves nothing.
        if (status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            continue;
        if (status.st_dev == running.st_dev && status.st_ino == running.st_ino)
            return allowed;
    }
    return std::nullopt;
}

} // namespace dustwick
