// SPDX-License-Identifier: MIT
#pragma once

#include "Model/LaunchAgentInfo.h"
#include "Platform/SystemTools.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The library's interface to launchd property lists and to launchctl. The
// operations that ask launchd start "/bin/launchctl" (or the tool given as
// their last argument, for tests) and wait for it; only its exit status
// counts. Stateless; every operation runs on the caller's thread.
namespace dustwick::LaunchAgents {

// The real launchctl.
inline const std::filesystem::path launchctlPath{SystemTools::launchctl};

// The absolute path of the program the job at `plist` runs: "Program" when it
// is a string, else the first element of a non-empty "ProgramArguments" list
// of strings. Nothing when the file cannot be read or parsed, its top level is
// not a dictionary, or the path does not start with "/". (LaunchJob::program)
[[nodiscard]] std::optional<std::string> program(const std::filesystem::path& forPlistAt);

// The job's label (the string "Label" of the property list at `forPlistAt`)
// and whether launchd has it loaded in the user's GUI domain (`isLoaded`).
// Nothing, without asking launchd, when the file cannot be read or parsed,
// its top level is not a dictionary, or it has no string "Label".
[[nodiscard]] std::optional<LaunchAgentInfo>
info(const std::filesystem::path& forPlistAt, const std::filesystem::path& tool = launchctlPath);

// Whether "launchctl print gui/<uid>/<label>" succeeds, uid being the real
// user id of this process.
[[nodiscard]] bool isLoaded(std::string_view label,
                            const std::filesystem::path& tool = launchctlPath);

// Whether "launchctl bootout gui/<uid>/<label>" succeeds.
[[nodiscard]] bool unload(std::string_view label,
                          const std::filesystem::path& tool = launchctlPath);

// Runs the tool with exactly `arguments`, its output discarded, and waits for
// it without a time-out. True when it exits with status 0; false when it
// fails or cannot be started.
[[nodiscard]] bool launchctl(const std::vector<std::string>& arguments,
                             const std::filesystem::path& tool = launchctlPath);

// Whether the agent belongs to the application with `bundleID`: its label,
// lower-cased, equals the lower-cased identifier or begins with it and a
// full stop ("com.Example.App.helper" belongs to "com.example.app";
// "com.example.application" does not). Names compare as the matcher compares
// them (full lower-casing, canonical equivalence).
[[nodiscard]] bool belongsTo(const LaunchAgentInfo& agent, std::string_view bundleID);

} // namespace dustwick::LaunchAgents
