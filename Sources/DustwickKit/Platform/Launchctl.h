// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Asking launchd through its control tool. Only the tool's exit status
// counts; its output is discarded. Keeps nothing; any thread.
namespace dustwick::Launchctl {

// The job `label` in the GUI domain of this process's real user:
// "gui/<uid>/<label>".
[[nodiscard]] std::string guiTarget(std::string_view label);

// Runs `tool` with exactly `arguments` and waits for it. True when it exits
// with status 0; false when it fails or cannot be started.
[[nodiscard]] bool run(const std::vector<std::string>& arguments,
                       const std::filesystem::path& tool);

} // namespace dustwick::Launchctl
