// SPDX-License-Identifier: MIT
#include "Support/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dustwick::test {

// If the pipe cannot be made, no child is forked and m_pid stays -1, so result() returns nothing.
ChildProcess::ChildProcess(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    // The child exits with 3 when body throws and with 4 when a write fails; any status other than
    // 0 makes result() return nothing.
    if (m_pid == 0) {
        ::close(pipeEnds[0]);
        int status = 0;
        std::string text;
        try {
            text = body();
        } catch (...) {
            status = 3;
        }
        const char* data = text.data();
        std::size_t left = text.size();
        // Loops because write may accept only part of the text, or be interrupted by a signal
        // before writing anything.
        while (status == 0 && left > 0) {
            const ssize_t written = ::write(pipeEnds[1], data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                status = 4;
            else {
                data += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    if (m_pid < 0) {
        ::close(pipeEnds[0]);
        return;
    }
    m_output = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0)
        result();
}

// Reads to end of file before waiting: end of file comes only once the child's write end is
// closed, which is why the parent closed its copy at once, and draining first keeps a child with
// more output than the pipe holds from blocking.
std::optional<std::string> ChildProcess::result() {
    if (m_pid <= 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_output, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(m_output);
    m_output = -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Resetting the pid makes a second call, and the destructor, return at once.
    m_pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

std::optional<std::string> ChildProcess::run(const std::function<std::string()>& body) {
    return ChildProcess(body).result();
}

bool ChildProcess::becomeUser(uid_t uid, gid_t gid) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

} // namespace dustwick::test
