// SPDX-License-Identifier: MIT
#pragma once

#include <tl/expected.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

// How a child process ended and what it printed on standard output.
struct ProcessResult {
    int exitStatus = -1; // the exit code, or -1 when a signal ended it
    std::string output;  // empty unless asked for

    [[nodiscard]] bool succeeded() const { return exitStatus == 0; }
    friend bool operator==(const ProcessResult&, const ProcessResult&) = default;
};

} // namespace dustwick

// Starts system tools. The tool is an absolute path with a fixed argument
// list: no shell, no search path. Standard input and standard error are the
// null device; standard output is read to its end before waiting. Keeps
// nothing; any thread.
namespace dustwick::ProcessRunner {

enum class Output { discard, capture };

// Why a run has no result.
enum class Failure {
    notStarted, // relative path, missing or not executable tool, no resources
    timedOut,   // the time limit passed first; the tool was killed
    abandoned,  // the watched connection's peer went away first; the tool was killed
};

// Runs `tool` with `arguments` and waits for it.
//
// Without `timeLimit` the wait lasts as long as the tool runs and keeps its
// output open. With one, the tool runs in a process group of its own, and
// the run must end (the tool exited and, when captured, its output closed)
// within the limit; otherwise the whole group (the tool and whatever it
// started and did not move elsewhere) is killed, the tool is reaped, and the
// answer is Failure::timedOut. So a process the tool leaves behind holding
// its output cannot keep the call waiting either. Failure::notStarted also
// when a time limit is given and the tool cannot be watched: it is then
// killed at once rather than left to run unwatched.
//
// With `watchedConnection` (a connected socket, not owned), the run also
// ends when the socket's peer has closed it altogether (a half-close is not
// enough): the tool's group is killed as for a time-out and the answer is
// Failure::abandoned. The tool then runs in a process group of its own too.
[[nodiscard]] tl::expected<ProcessResult, Failure>
run(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
    Output output = Output::discard,
    std::optional<std::chrono::milliseconds> timeLimit = std::nullopt, int watchedConnection = -1);

} // namespace dustwick::ProcessRunner
