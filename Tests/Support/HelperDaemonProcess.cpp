// SPDX-License-Identifier: MIT
#include "Support/HelperDaemonProcess.h"

#include "Support/ListeningSocket.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dustwick::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

} // namespace

HelperDaemonProcess::HelperDaemonProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments, int inherited,
                                         const std::filesystem::path& log)
    : HelperDaemonProcess(program, arguments, inherited, log,
                          StandInAuthority::Answer::authorized) {}

// The inherited descriptor is -1 here, so the child gets no socket to inherit.
HelperDaemonProcess::HelperDaemonProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         StandInAuthority::Answer answer,
                                         const std::filesystem::path& log)
    : HelperDaemonProcess(program, arguments, -1, log, answer) {}

HelperDaemonProcess::HelperDaemonProcess(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments, int inherited,
                                         const std::filesystem::path& log,
                                         StandInAuthority::Answer answer)
    : m_authority(
          std::make_unique<StandInAuthority>(StandInAuthority::besideTestHelper(program), answer)) {
    m_pid = ::fork();
    // The parent returns with the child's pid. A failed fork leaves -1, which the destructor
    // skips.
    if (m_pid != 0)
        return;
    // With a log, the child's stderr is appended to it. Exit 126 marks a failed setup, kept apart
    // from 127 for a failed execv.
    if (!log.empty()) {
        const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file < 0 || ::dup2(file, STDERR_FILENO) != STDERR_FILENO)
            ::_exit(126);
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_authority->address().c_str(), 1);
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    // The inherited socket goes to descriptor 3, with LISTEN_FDS=1 and LISTEN_PID set to the
    // child's own pid, which execv keeps. The unsetenv calls above keep the caller's values out
    // when no socket is given.
    if (inherited >= 0) {
        // dup2 clears close-on-exec on the copy, except when there is no
        // copy to make.
        if (inherited == 3 ? ::fcntl(3, F_SETFD, 0) != 0 : ::dup2(inherited, 3) != 3)
            ::_exit(126);
        ::setenv("LISTEN_FDS", "1", 1);
        ::setenv("LISTEN_PID", std::to_string(::getpid()).c_str(), 1);
    }
    // argv[0] is the program's path, and the list ends with the null that execv requires.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

HelperDaemonProcess::~HelperDaemonProcess() {
    // Only a child whose status has not been collected is killed and reaped; after
    // exitStatusWithin has seen the exit, waiting again would find nothing.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool HelperDaemonProcess::waitUntilListening(const std::filesystem::path& socket) const {
    return waitUntilAccepting(socket);
}

std::optional<int> HelperDaemonProcess::exitStatusWithin(std::chrono::milliseconds limit) {
    // The loop polls without blocking every 10 ms until an exit is reaped or the limit passes; a
    // zero limit checks once. A child killed by SIGTERM (15) gives 143. A recorded status is
    // returned without waiting again.
    for (const auto deadline = Clock::now() + limit;; std::this_thread::sleep_for(10ms)) {
        int status = 0;
        if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (m_status || Clock::now() >= deadline)
            return m_status;
    }
}

} // namespace dustwick::test
