// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How paths are written in the program's output. Pure; never reads the disk.
namespace dustwick::cli::PathDisplay {

// The path's text without trailing slashes ("/" itself stays "/"): the form
// of every path in the JSON documents.
std::string plain(const std::filesystem::path& path);

// `plain(path)` for people: a path in `home` starts with "~" in place of the
// home folder ("~" for the home folder itself). A home folder of "/" is
// never abbreviated.
std::string abbreviated(const std::filesystem::path& path, const std::filesystem::path& home);

// `abbreviated` of each of `paths`, in order, except that a path with a twin
// among them (other bytes, the same NFC form: `Unicode::normalizationTwins`)
// is written as its bytes (`FilePath::escapedBytes`): the two spellings of
// "Café" look the same and name two items, which the list must tell apart.
std::vector<std::string> distinguishable(const std::vector<std::filesystem::path>& paths,
                                         const std::filesystem::path& home);

} // namespace dustwick::cli::PathDisplay
