// SPDX-License-Identifier: MIT
#include "Platform/Launchctl.h"

#include "Platform/ProcessRunner.h"

#include <unistd.h>

namespace dustwick::Launchctl {

std::string guiTarget(std::string_view label) {
    // getuid gives the real user id; for uid 501 and label "x" the result is "gui/501/x".
    return "gui/" + std::to_string(getuid()) + "/" + std::string(label);
}

bool run(const std::vector<std::string>& arguments, const std::filesystem::path& tool,
         std::chrono::milliseconds timeLimit) {
    const auto result =
        ProcessRunner::run(tool, arguments, ProcessRunner::Output::discard, timeLimit);
    // No result from the runner, or a result that did not succeed, both give false.
    return result && result->succeeded();
}

} // namespace dustwick::Launchctl
