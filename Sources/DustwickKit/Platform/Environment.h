// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace dustwick::Environment {

// The current user's home folder: HOME when it is set and absolute, else the
// password-database home of the real user id. Symbolic links are not
// resolved. Read anew on every call.
std::filesystem::path homeDirectory();

// The folder under which the fixed system locations ("/Applications",
// "/Library/...", "/System/Applications", ...) are found: "/" unless
// DUSTWICK_SYSTEM_ROOT is set to an absolute folder. A seam for tests and
// the demo; paths read from data are never placed under it.
std::filesystem::path systemRoot();

// `absolutePath` (for example "/Library/Caches") under the system root.
std::filesystem::path systemPath(std::string_view absolutePath);

} // namespace dustwick::Environment
