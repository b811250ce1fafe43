// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

// How paths are written in the program's output. Pure; never reads the disk.
namespace dustwick::cli::PathDisplay {

// The path's text without trailing slashes ("/" itself stays "/"): the form
// of every path in the JSON documents.
std::string plain(const std::filesystem::path& path);

// `plain(path)` for people: a path in `home` starts with "~" in place of the
// home folder ("~" for the home folder itself). A home folder of "/" is
// never abbreviated.
std::string abbreviated(const std::filesystem::path& path, const std::filesystem::path& home);

} // namespace dustwick::cli::PathDisplay
