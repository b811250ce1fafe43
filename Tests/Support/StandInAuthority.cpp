// SPDX-License-Identifier: MIT
#include "Support/StandInAuthority.h"

#include "Support/ListeningSocket.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dustwick::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: only a program that never starts should hit it.
constexpr auto patience = 10s;

// The answers silent, absent and noBus all map to "silent". The constructor never starts the tool
// for absent or noBus.
const char* answerName(StandInAuthority::Answer answer) {
    switch (answer) {
    case StandInAuthority::Answer::authorized:
        return "authorized";
    case StandInAuthority::Answer::notAuthorized:
        return "not-authorized";
    case StandInAuthority::Answer::dismissed:
        return "dismissed";
    case StandInAuthority::Answer::noAgent:
        return "no-agent";
    case StandInAuthority::Answer::silent:
    case StandInAuthority::Answer::absent:
    case StandInAuthority::Answer::noBus:
        break;
    }
    return "silent";
}

// Starts `arguments` with standard output into `output` (when not -1) and
// the bus address in the environment.
pid_t start(const std::vector<std::string>& arguments, const std::string& address, int output) {
    // The parent gets the child's pid back right away. A failed fork returns -1, which stop() then
    // ignores.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // A child that cannot redirect its output exits with 126, and one whose exec fails exits with
    // 127.
    if (output >= 0 && ::dup2(output, STDOUT_FILENO) != STDOUT_FILENO)
        ::_exit(126);
    // dbus-daemon's complaint that it may not raise its file limit is no
    // test's business.
    if (const int quiet = ::open("/dev/null", O_WRONLY);
        quiet < 0 || ::dup2(quiet, STDERR_FILENO) != STDERR_FILENO)
        ::_exit(126);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp requires the argument list to end with a null pointer.
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Waits for the line "ready" on `reader`.
bool waitUntilReady(int reader) {
    std::string text;
    // The loop polls in 100 ms slices until the deadline, so a slow start is waited out but never
    // blocks for longer than patience.
    for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        pollfd watched{reader, POLLIN, 0};
        if (::poll(&watched, 1, 100) <= 0)
            continue;
        std::array<char, 64> buffer{};
        const ssize_t count = ::read(reader, buffer.data(), buffer.size());
        // End of file means every write end has closed, which means the tool exited without
        // reporting ready.
        if (count <= 0)
            return false;
        text.append(buffer.data(), static_cast<std::size_t>(count));
        // The search runs over all the text received so far, so a "ready\n" split across two reads
        // is still found.
        if (text.find("ready\n") != std::string::npos)
            return true;
    }
    return false;
}

void stop(pid_t pid) {
    // Only positive pids are signalled, because kill with 0 or -1 would reach the whole process
    // group or every process. waitpid then reaps the killed child.
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace

StandInAuthority::StandInAuthority(const std::filesystem::path& tool, Answer answer)
    : m_address("unix:path=" + (m_folder.path() / "bus").string()) {
    // With noBus, nothing is started, and the address names a socket that no one listens on.
    if (answer == Answer::noBus)
        return;
    m_bus = start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address},
                  m_address, -1);
    if (!waitUntilAccepting(m_folder.path() / "bus")) {
        stop(m_bus);
        throw std::runtime_error("dbus-daemon did not start");
    }
    // With absent, the bus runs but no authority joins it.
    if (answer == Answer::absent)
        return;
    std::array<int, 2> pipe{};
    // Both pipe ends close on exec. dup2 gives the child a standard output without that flag, so
    // only the tool keeps the write end open.
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        stop(m_bus);
        throw std::runtime_error("no pipe for the stand-in authority");
    }
    m_standIn = start({tool.string(), answerName(answer), (m_folder.path() / "questions").string()},
                      m_address, pipe[1]);
    ::close(pipe[1]);
    const bool ready = waitUntilReady(pipe[0]);
    ::close(pipe[0]);
    // Because the constructor throws here, the destructor will not run, so both processes are
    // stopped at this point.
    if (!ready) {
        stop(m_standIn);
        stop(m_bus);
        throw std::runtime_error("the stand-in authority did not start");
    }
}

StandInAuthority::~StandInAuthority() {
    stop(m_standIn);
    stop(m_bus);
}

// A questions file that does not exist yields an empty list, because the stream fails and getline
// returns false at once.
std::vector<std::string> StandInAuthority::questions() const {
    std::vector<std::string> lines;
    std::ifstream file(m_folder.path() / "questions");
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::filesystem::path StandInAuthority::besideTestHelper(const std::filesystem::path& testHelper) {
    return testHelper.parent_path() / "dustwick-stand-in-polkit";
}

} // namespace dustwick::test
