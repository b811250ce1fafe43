// SPDX-License-Identifier: MIT
#include "Platform/ProcessRunner.h"

#include "Platform/Deadline.h"
#include "Platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dustwick::ProcessRunner {
namespace {

class FileActions {
public:
    FileActions() { m_valid = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~FileActions() {
        if (m_valid)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool valid() const { return m_valid; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_valid = false;
};

class Attributes {
public:
    Attributes() { m_valid = posix_spawnattr_init(&m_attributes) == 0; }
    ~Attributes() {
        if (m_valid)
            posix_spawnattr_destroy(&m_attributes);
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    bool valid() const { return m_valid; }
    posix_spawnattr_t* get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_valid = false;
};

// A tool starts with no blocked signals and default dispositions, whatever
// the calling thread blocks or the application ignores (SIGPIPE). With
// `ownGroup` it leads a process group of its own, which a time-out kills as
// a whole.
bool configure(Attributes& attributes, bool ownGroup) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        if (posix_spawnattr_setpgroup(attributes.get(), 0) != 0)
            return false;
    }
    return posix_spawnattr_setsigmask(attributes.get(), &none) == 0 &&
           posix_spawnattr_setsigdefault(attributes.get(), &all) == 0 &&
           posix_spawnattr_setflags(attributes.get(), flags) == 0;
}

void readToEnd(const FileDescriptor& output, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t length = ::read(output.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        text.append(buffer, static_cast<std::size_t>(length));
    }
}

// Reads the tool's output (when `output` is open) to its end and, when
// `exitWatch` is open, waits for the tool to end, both until `deadline` or
// until the peer of `connection` (when not -1) hangs up. Nothing when the run
// ended, else why it did not: the deadline came first (or the wait itself
// failed), or the peer went. Without a deadline or a connection it only
// reads, for as long as that takes, and leaves the end of the tool to the
// waitpid that follows.
std::optional<Failure> awaitEnd(const FileDescriptor& output, const FileDescriptor& exitWatch,
                                const Deadline& deadline, int connection, std::string& text) {
    if (!deadline.isSet() && connection < 0) {
        if (output.isValid())
            readToEnd(output, text);
        return std::nullopt;
    }
    bool reading = output.isValid();
    bool running = exitWatch.isValid();
    while (reading || running) {
        pollfd watched[3];
        nfds_t count = 0;
        if (reading)
            watched[count++] = {output.get(), POLLIN, 0};
        if (running)
            watched[count++] = {exitWatch.get(), POLLIN, 0};
        // No events asked: POLLHUP and POLLERR are reported anyway, and
        // data the peer may still send is none of this wait's business.
        if (connection >= 0)
            watched[count++] = {connection, 0, 0};
        const int ready = ::poll(watched, count, deadline.pollTimeout());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Failure::timedOut;
        for (nfds_t index = 0; index < count; ++index) {
            if (watched[index].revents == 0)
                continue;
            if (watched[index].fd == connection)
                return Failure::abandoned;
            if (watched[index].fd == exitWatch.get()) {
                running = false;
                continue;
            }
            char buffer[65536];
            const ssize_t length = ::read(output.get(), buffer, sizeof buffer);
            if (length > 0)
                text.append(buffer, static_cast<std::size_t>(length));
            else if (length == 0 || errno != EINTR)
                reading = false;
        }
    }
    return std::nullopt;
}

// A descriptor that polls readable once `child` has ended (before it is
// reaped), close-on-exec. Called through syscall(): glibc 2.36 declares
// pidfd_open without C linkage for C++.
int openExitWatch(pid_t child) {
    return static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends the tool's process group and reaps the tool. The tool is not reaped
// before the kill, so its id still names the group and cannot have been
// given to an unrelated process.
void killGroup(pid_t child) {
    ::kill(-child, SIGKILL);
    waitFor(child);
}

} // namespace

tl::expected<ProcessResult, Failure> run(const std::filesystem::path& tool,
                                         const std::vector<std::string>& arguments, Output output,
                                         std::optional<std::chrono::milliseconds> timeLimit,
                                         int watchedConnection) {
    const tl::unexpected notStarted(Failure::notStarted);
    if (!tool.is_absolute())
        return notStarted;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    std::string toolPath = tool.string();
    argv.push_back(toolPath.data());
    std::vector<std::string> argumentCopies = arguments;
    for (auto& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Every descriptor opened here is close-on-exec; the child gets only the
    // three standard ones the file actions set up.
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (output == Output::capture) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return notStarted;
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
        // If the caller runs without standard descriptors the pipe may land
        // on 0-2, where the file actions below would clobber it.
        if (writeEnd.get() <= STDERR_FILENO) {
            const int moved = ::fcntl(writeEnd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (moved < 0)
                return notStarted;
            writeEnd.reset(moved);
        }
    }

    // Watched, the tool may have to be ended early: in a group of its own.
    const bool watched = timeLimit.has_value() || watchedConnection >= 0;
    FileActions actions;
    Attributes attributes;
    if (!actions.valid() || !attributes.valid() || !configure(attributes, watched))
        return notStarted;
    const bool actionsAdded =
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) ==
            0 &&
        (output == Output::capture
             ? posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO)
             : posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY,
                                                0)) == 0 &&
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) ==
            0;
    if (!actionsAdded)
        return notStarted;

    // posix_spawn (not posix_spawnp: no search path) reports a failed exec
    // (missing tool, no permission, not an executable) as its result.
    pid_t child = 0;
    if (::posix_spawn(&child, toolPath.c_str(), actions.get(), attributes.get(), argv.data(),
                      environ) != 0)
        return notStarted;
    const Deadline deadline = Deadline::after(timeLimit);
    // Our copy of the write end must go, or the read never sees the end.
    writeEnd.reset();

    // The tool's end is watched through a descriptor so that one poll waits
    // for it, its output and the deadline together.
    FileDescriptor exitWatch;
    if (watched) {
        exitWatch.reset(openExitWatch(child));
        if (!exitWatch.isValid()) {
            killGroup(child);
            return notStarted;
        }
    }
    ProcessResult result;
    // Read everything before waiting: a tool that fills the pipe would
    // otherwise block forever on its write while we block on its exit.
    if (const auto failure =
            awaitEnd(readEnd, exitWatch, deadline, watchedConnection, result.output)) {
        killGroup(child);
        return tl::unexpected(*failure);
    }
    result.exitStatus = waitFor(child);
    return result;
}

} // namespace dustwick::ProcessRunner
