// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace dustwick {

// Which item a path leads to: its file system and its number there. Two
// paths with one identity name the same item, however differently they are
// spelled: letter case or normalisation on a file system that ignores them,
// a bind mount, a link.
struct ItemIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    // The identity of the item at `path`, links followed; nothing when it
    // cannot be read (a missing item, no permission on the way).
    [[nodiscard]] static std::optional<ItemIdentity> of(const std::filesystem::path& path);

    friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

} // namespace dustwick
