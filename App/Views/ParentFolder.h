// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <filesystem>

// The second line of a checklist row: the folder an item lies in, short.
namespace dustwick::ParentFolder {

// The path of `url` without its last component; when that folder is `home`
// or lies inside it, the home path is replaced by "~" ("~/Library/Caches").
// Only whole components match: "/Users/anna/x" stays as it is for the home
// "/Users/ann". A home that is empty or "/" abbreviates nothing.
QString abbreviated(const std::filesystem::path& url, const std::filesystem::path& home);

} // namespace dustwick::ParentFolder
