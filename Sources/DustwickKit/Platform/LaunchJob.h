// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What a launchd job's property list says. Reads the file on each call and
// keeps nothing; any thread.
namespace dustwick::LaunchJob {

// The absolute path of the program the job at `plist` runs: "Program" when it
// is a string, else the first element of a non-empty "ProgramArguments" list
// of strings. Nothing when the file cannot be read or parsed, its top level is
// not a dictionary, or the path does not start with "/".
[[nodiscard]] std::optional<std::string> program(const std::filesystem::path& plist);

// The job's "Label" string; nothing when the file cannot be read or parsed,
// its top level is not a dictionary, or it has no string "Label".
[[nodiscard]] std::optional<std::string> label(const std::filesystem::path& plist);

} // namespace dustwick::LaunchJob
