// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace dustwick {

// One process of the user that runs an application: its executable lies
// directly in the "Contents/MacOS" folder of a bundle whose name ends in
// ".app".
struct RunningApplication {
    pid_t processIdentifier = 0;
    // The bundle folder, as the executable's path names it.
    std::filesystem::path bundleURL;
    // The bundle's identifier (CFBundleIdentifier of its Info.plist, when a
    // non-empty string).
    std::optional<std::string> bundleIdentifier;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace dustwick
