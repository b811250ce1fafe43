// SPDX-License-Identifier: MIT
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits this process's environment, including the variables
// a CliMacTree sets.
extern char** environ;

namespace dustwick::test {

namespace {

// Both ends are close-on-exec so the program inherits only the ends the spawn actions dup2 onto 0,
// 1 or 2. An end of -1 means already closed, so closing twice is harmless.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (readEnd >= 0)
            close(readEnd);
        readEnd = -1;
    }
    void closeWrite() {
        if (writeEnd >= 0)
            close(writeEnd);
        writeEnd = -1;
    }
};

// The tests run dustwick-cli as other users too, who may not be allowed to
// pass through the folders above the build tree (a clone in a 0700 folder).
// The program is therefore opened once, as the user that starts the tests,
// and started through its descriptor: the kernel then checks only the
// program file's own execute permission, and /proc/PID/exe still names
// DUSTWICK_CLI for the helper daemon's client check.
const int cliDescriptor = ::open(DUSTWICK_CLI, O_PATH | O_CLOEXEC);

// The path is resolved in the started child during exec, while it still holds the inherited
// descriptor; close-on-exec shuts it only afterwards. This function throws if the open at load
// time failed.
std::string cliProgram() {
    if (cliDescriptor < 0)
        throw std::runtime_error("cannot open " DUSTWICK_CLI);
    return "/proc/self/fd/" + std::to_string(cliDescriptor);
}

// argv[0] is the program's real path, not the descriptor path. A static string gives it storage
// that outlives the call. The list ends with the null pointer that exec requires.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    static std::string program = DUSTWICK_CLI;
    std::vector<char*> argv{program.data()};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Any end other than a normal exit, such as a signal, gives -1.
int exitStatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Parsing with exceptions off yields a discarded value on any error, including trailing text after
// one document.
nlohmann::json CliResult::json() const {
    const auto parsed = nlohmann::json::parse(out, nullptr, false);
    if (parsed.is_discarded()) {
        ADD_FAILURE() << "standard output is no JSON document:\n" << out;
        return nullptr;
    }
    return parsed;
}

// Each character adds 6 bits, and a byte is emitted whenever 8 are held. Four characters give 24
// bits, or three bytes. With one '=', 18 bits give two bytes and 2 bits are dropped. Decoding
// stops at the first '=', while a length that is not a multiple of four, or any character outside
// the alphabet, gives nothing.
std::optional<std::string> base64Decoded(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    unsigned bits = 0;
    int held = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const auto value = alphabet.find(c);
        if (value == std::string::npos)
            return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return bytes;
}

// Standard input comes from a pipe only when input is given. Standard error is always a pipe. For
// `closed` and `full`, the output pipe's write end never reaches the child, so closing it here
// makes its read end report end of file at once.
CliResult runCli(const std::vector<std::string>& arguments, const CliOptions& options) {
    const auto& input = options.input;
    Pipe standardInput, standardOutput, standardError;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input)
        posix_spawn_file_actions_adddup2(&actions, standardInput.readEnd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (options.output) {
    case CliOutput::pipe:
    case CliOutput::broken:
        posix_spawn_file_actions_adddup2(&actions, standardOutput.writeEnd, STDOUT_FILENO);
        break;
    case CliOutput::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case CliOutput::full:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, standardError.writeEnd, STDERR_FILENO);
    if (options.workingFolder)
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder->c_str());

    auto argv = argumentVector(arguments);
    const std::string program = cliProgram();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + std::string(argv[0]));
    // The parent must drop the child's ends, or the reads below would never see end of file.
    standardInput.closeRead();
    standardOutput.closeWrite();
    standardError.closeWrite();
    // Gone before the program writes anything.
    if (options.output == CliOutput::broken)
        standardOutput.closeRead();

    // Input goes first: the test inputs are small enough for the pipe.
    if (input) {
        std::size_t written = 0;
        while (written < input->size()) {
            const auto count =
                write(standardInput.writeEnd, input->data() + written, input->size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
    }
    standardInput.closeWrite();

    CliResult result;
    // Both pipes are drained together so the program never blocks on a full pipe. A reader set to
    // -1 is ignored by poll. In the `broken` case, stdout's slot already holds -1, so only one
    // reader is counted.
    pollfd readers[2] = {{standardOutput.readEnd, POLLIN, 0}, {standardError.readEnd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = standardOutput.readEnd < 0 ? 1 : 2;
    while (open > 0) {
        // Only an interrupted poll is retried; any other error ends the loop, leaving what was
        // read so far.
        if (poll(readers, 2, -1) < 0 && errno != EINTR)
            break;
        for (int index = 0; index < 2; ++index) {
            if (readers[index].fd < 0 || readers[index].revents == 0)
                continue;
            char buffer[4096];
            const auto count = read(readers[index].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[index]->append(buffer, static_cast<std::size_t>(count));
            } else {
                readers[index].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = exitStatusOf(status);
    return result;
}

// The window is set to 80 by 24 so width-dependent output is predictable. Program path and
// arguments are built before forking. Environment edits happen only in the child, leaving the test
// process's own environment unchanged.
CliResult
runCliInTerminal(const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::optional<std::string>>>& environment,
                 const std::optional<TypedAnswer>& answer) {
    auto argv = argumentVector(arguments);
    const std::string program = cliProgram();
    int terminal = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0)
        throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        for (const auto& [name, value] : environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        execv(program.c_str(), argv.data());
        // Reached only if exec fails, giving exit status 127.
        _exit(127);
    }
    CliResult result;
    std::string& output = result.out;
    bool answered = !answer;
    char buffer[4096];
    for (;;) {
        // The master side reads until it fails, which happens once every holder of the slave side
        // has closed it.
        const auto count = read(terminal, buffer, sizeof buffer);
        if (count > 0)
            output.append(buffer, static_cast<std::size_t>(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the child closed its side
        // Typed only once asked, as a person would: typed earlier, the echo
        // would land in the middle of the output.
        if (!answered && output.find(answer->prompt) != std::string::npos) {
            answered = true;
            if (write(terminal, answer->typed.data(), answer->typed.size()) < 0)
                ADD_FAILURE() << "cannot type on the terminal";
        }
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = exitStatusOf(status);
    return result;
}

} // namespace dustwick::test
