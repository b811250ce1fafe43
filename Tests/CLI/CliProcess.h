// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dustwick::test {

// What one run of the built dustwick-cli did.
struct CliResult {
    int exitStatus = -1; // -1 when a signal ended it
    std::string out;
    std::string err;

    // Standard output parsed as JSON; a test failure (and null) when it is
    // not exactly one JSON document.
    nlohmann::json json() const;
};

// Where the program's standard output goes.
enum class CliOutput {
    pipe,   // a pipe the test reads: `CliResult::out`
    closed, // no standard output at all (started with descriptor 1 closed)
    full,   // the device that is always full (/dev/full): every write fails
    broken, // a pipe nobody reads any more: every write fails with EPIPE
};

// How the program is started.
struct CliOptions {
    std::optional<std::string> input = std::nullopt; // standard input; the null device when absent
    std::optional<std::filesystem::path> workingFolder = std::nullopt; // the test's when absent
    CliOutput output = CliOutput::pipe;
};

// Runs the built dustwick-cli (DUSTWICK_CLI) with `arguments`, in this
// process's environment (so HOME and DUSTWICK_SYSTEM_ROOT of a CliMacTree),
// and waits for it. Standard output and error are pipes: no terminal.
CliResult runCli(const std::vector<std::string>& arguments, const CliOptions& options = {});

// The bytes a script gets back from the base64 text of a document's
// "...Bytes" keys; nothing for text that is not base64. Decoded here, apart
// from the program's encoder.
std::optional<std::string> base64Decoded(const std::string& text);

// What somebody at the terminal types once the program has shown `prompt`.
struct TypedAnswer {
    std::string prompt;
    std::string typed; // with its line feed, to end the line
};

// Runs it with its standard input, output and error on one pseudo-terminal,
// the environment changed by `environment` (a value of nothing unsets the
// variable), and types `answer` when it comes to that. Answers the exit
// status and, in `out`, everything shown on the terminal (the typed answer
// echoed, line ends as the terminal writes them: "\r\n"); `err` stays empty.
CliResult runCliInTerminal(
    const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& environment = {},
    const std::optional<TypedAnswer>& answer = std::nullopt);

} // namespace dustwick::test
