// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/ItemIdentity.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace dustwick {

// Which item a path leads to and when its own contents last changed: two
// readings that agree say the item was neither replaced nor had entries
// added, removed or renamed in between (for a folder, what lies deeper may
// still have changed).
struct ItemVersion {
    ItemIdentity identity;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The version of the item at `path`, links followed; nothing when it
    // cannot be read.
    [[nodiscard]] static std::optional<ItemVersion> of(const std::filesystem::path& path);

    friend bool operator==(const ItemVersion&, const ItemVersion&) = default;
};

} // namespace dustwick
