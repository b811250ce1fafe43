// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace dustwick {

// What the platform reports of one file-system item without following a
// symbolic link at its path (lstat). The allocated size is the space the
// item occupies on disk, st_blocks × 512, not its logical length.
struct ItemProperties {
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    std::optional<std::int64_t> totalAllocatedSize;

    friend bool operator==(const ItemProperties&, const ItemProperties&) = default;
};

} // namespace dustwick
