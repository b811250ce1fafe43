// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The absolute paths of the system tools the library starts. Callers that
// must never reach the real tools (tests, the demo) pass other paths.
namespace dustwick::SystemTools {

// launchd's control tool: asks about and unloads launch jobs.
inline constexpr std::string_view launchctl = "/bin/launchctl";
// The tool whose "dumpbtm" prints the background-task database.
inline constexpr std::string_view sfltool = "/usr/bin/sfltool";

} // namespace dustwick::SystemTools
