// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

// How a child process ended and what it printed on standard output.
struct ProcessResult {
    int exitStatus = -1; // the exit code, or -1 when a signal ended it
    std::string output;  // empty unless asked for

    bool succeeded() const { return exitStatus == 0; }
    friend bool operator==(const ProcessResult&, const ProcessResult&) = default;
};

} // namespace dustwick

// Starts system tools. The tool is an absolute path with a fixed argument
// list: no shell, no search path. Standard input and standard error are the
// null device; standard output is read to its end before waiting.
namespace dustwick::ProcessRunner {

enum class Output { discard, capture };

// Runs `tool` with `arguments` and waits for it, without a time-out. Nothing
// when the process cannot be started (relative path, missing or not
// executable tool).
std::optional<ProcessResult> run(const std::filesystem::path& tool,
                                 const std::vector<std::string>& arguments,
                                 Output output = Output::discard);

} // namespace dustwick::ProcessRunner
