// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace dustwick {

// One direct child of a listed folder, with whether it is a folder itself,
// read with the listing. A symbolic link is described, not followed (a link
// to a folder is no folder); nothing when that could not be read.
struct DirectoryEntry {
    std::filesystem::path url;
    std::optional<bool> isDirectory;

    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

} // namespace dustwick
