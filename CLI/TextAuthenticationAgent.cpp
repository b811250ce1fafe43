// SPDX-License-Identifier: MIT
#include "CLI/TextAuthenticationAgent.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dustwick::cli {

namespace {

// How long the agent may take to register before the request goes ahead
// without it.
constexpr int registrationTimeLimitMilliseconds = 5000;

} // namespace

TextAuthenticationAgent::TextAuthenticationAgent() {
    // The agent closes its end of the pipe once it is registered
    // (--notify-fd), or when it ends.
    std::array<int, 2> notify{};
    if (::pipe2(notify.data(), O_CLOEXEC) != 0)
        return;
    const std::string process = std::to_string(::getpid());
    m_pid = ::fork();
    if (m_pid == 0) {
        if (::dup2(notify[1], 3) != 3)
            ::_exit(127);
        ::execlp("pkttyagent", "pkttyagent", "--process", process.c_str(), "--notify-fd", "3",
                 "--fallback", nullptr);
        ::_exit(127);
    }
    ::close(notify[1]);
    if (m_pid > 0) {
        pollfd registered{notify[0], POLLIN, 0};
        [[maybe_unused]] const int ready =
            ::poll(&registered, 1, registrationTimeLimitMilliseconds);
    }
    ::close(notify[0]);
}

TextAuthenticationAgent::~TextAuthenticationAgent() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

} // namespace dustwick::cli
