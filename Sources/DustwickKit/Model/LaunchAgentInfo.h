// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace dustwick {

// The launchd description of one launch-agent property list.
struct LaunchAgentInfo {
    std::string label;     // the job label from the property list
    bool isLoaded = false; // loaded in the user's GUI domain when scanned

    friend bool operator==(const LaunchAgentInfo&, const LaunchAgentInfo&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::LaunchAgentInfo> {
    std::size_t operator()(const dustwick::LaunchAgentInfo& info) const noexcept;
};
