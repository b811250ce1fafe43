// SPDX-License-Identifier: MIT
#include "Platform/ProcessRunner.h"

#include "Platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
// the calling thread blocks or the application ignores (SIGPIPE).
bool resetSignals(Attributes& attributes) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    return posix_spawnattr_setsigmask(attributes.get(), &none) == 0 &&
           posix_spawnattr_setsigdefault(attributes.get(), &all) == 0 &&
           posix_spawnattr_setflags(attributes.get(),
                                    POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

void readToEnd(int descriptor, std::string& output) {
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        output.append(buffer, static_cast<std::size_t>(count));
    }
}

int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::optional<ProcessResult> run(const std::filesystem::path& tool,
                                 const std::vector<std::string>& arguments, Output output) {
    if (!tool.is_absolute())
        return std::nullopt;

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
            return std::nullopt;
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
        // If the caller runs without standard descriptors the pipe may land
        // on 0-2, where the file actions below would clobber it.
        if (writeEnd.get() <= STDERR_FILENO) {
            const int moved = ::fcntl(writeEnd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (moved < 0)
                return std::nullopt;
            writeEnd.reset(moved);
        }
    }

    FileActions actions;
    Attributes attributes;
    if (!actions.valid() || !attributes.valid() || !resetSignals(attributes))
        return std::nullopt;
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
        return std::nullopt;

    // posix_spawn (not posix_spawnp: no search path) reports a failed exec
    // (missing tool, no permission, not an executable) as its result.
    pid_t child = 0;
    if (::posix_spawn(&child, toolPath.c_str(), actions.get(), attributes.get(), argv.data(),
                      environ) != 0)
        return std::nullopt;

    ProcessResult result;
    if (output == Output::capture) {
        // Our copy of the write end must go, or the read never sees the end.
        writeEnd.reset();
        // Read everything before waiting: a tool that fills the pipe would
        // otherwise block forever on its write while we block on its exit.
        readToEnd(readEnd.get(), result.output);
    }
    result.exitStatus = waitFor(child);
    return result;
}

} // namespace dustwick::ProcessRunner
