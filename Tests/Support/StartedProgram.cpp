// SPDX-License-Identifier: MIT
#include "Support/StartedProgram.h"

#include "Support/ChildProcess.h"
#include "Support/Unprivileged.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dustwick::test {

StartedProgram::StartedProgram(const std::filesystem::path& executable,
                               const std::vector<std::string>& arguments, User user) {
    // Everything the child needs is built before the fork: after it, the
    // child calls only what is safe in a copy of a threaded process.
    std::vector<std::string> words{executable.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child reports a failure as the errno on this pipe. A successful
    // exec closes the write end unwritten, so the parent reads the end of the
    // pipe exactly when the program runs.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(report[0]);
        if (user == User::unprivileged &&
            !ChildProcess::becomeUser(unprivilegedUserID, unprivilegedGroupID)) {
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (m_pid < 0) {
        const int error = errno;
        ::close(report[0]);
        throw std::runtime_error("cannot fork: " + std::string(std::strerror(error)));
    }
    int error = 0;
    ssize_t count = 0;
    do
        count = ::read(report[0], &error, sizeof error);
    while (count < 0 && errno == EINTR);
    ::close(report[0]);
    if (count != 0) {
        stop();
        throw std::runtime_error("cannot start " + executable.string() + ": " +
                                 std::strerror(count > 0 ? error : errno));
    }
}

StartedProgram::~StartedProgram() {
    stop();
}

void StartedProgram::stop() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

std::filesystem::path StartedProgram::copyStandIn(const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    fs::create_directories(destination.parent_path());
    fs::copy_file("/bin/sleep", destination, fs::copy_options::overwrite_existing);
    fs::permissions(destination, fs::perms(0755));
    return destination;
}

} // namespace dustwick::test
