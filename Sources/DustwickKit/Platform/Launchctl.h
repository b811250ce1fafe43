// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Asking launchd through its control tool. Only the tool's exit status
// counts; its output is discarded. Keeps nothing; any thread.
namespace dustwick::Launchctl {

// How long one call may take. launchctl answers at once or not at all (a
// launchd that is stuck), and a scan must not wait on it for ever.
inline constexpr std::chrono::seconds answerTimeLimit{10};

// The job `label` in the GUI domain of this process's real user:
// "gui/<uid>/<label>".
[[nodiscard]] std::string guiTarget(std::string_view label);

// Runs `tool` with exactly `arguments` and waits for it, at most `timeLimit`.
// True when it exits with status 0; false when it fails, cannot be started
// or is still running when the limit passes (then it is killed).
[[nodiscard]] bool run(const std::vector<std::string>& arguments, const std::filesystem::path& tool,
                       std::chrono::milliseconds timeLimit = answerTimeLimit);

} // namespace dustwick::Launchctl
