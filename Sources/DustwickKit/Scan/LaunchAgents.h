// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The library's interface to launchd property lists and to launchctl.
namespace dustwick::LaunchAgents {

// The absolute path of the program the job at `plist` runs: "Program" when it
// is a string, else the first element of a non-empty "ProgramArguments" list
// of strings. Nothing when the file cannot be read or parsed, its top level is
// not a dictionary, or the path does not start with "/".
std::optional<std::string> program(const std::filesystem::path& forPlistAt);

} // namespace dustwick::LaunchAgents
