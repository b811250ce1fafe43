// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/ItemIdentity.h"
#include "Platform/ItemInFolder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dustwick {

// One item a removal moved into the Trash: where it was, where it went, and
// which item it is, so that it can be found and put back later. A plain
// value.
struct TrashedItem {
    // Where the item was: its folder's real path (the links on the way
    // resolved when it moved) and its name there.
    std::filesystem::path path;
    // Where it lies in the Trash, as the Trash was named when it moved.
    std::filesystem::path trashedPath;
    // The item's own identity (a link's, not its target's): the same file in
    // the Trash keeps it; another item put under its name does not.
    ItemIdentity identity;
    // Moved by the privileged helper (a system item, or a bundle only it
    // could move): it is not put back by the user's rights.
    bool throughHelper = false;
    // The label of the launch agent that was unloaded before the item moved;
    // putting the file back does not load it again.
    std::optional<std::string> unloadedAgent;

    // When its entry in the Trash last changed (`ItemInFolder::changeTime`),
    // read right after the move; 0 when not known (an item the helper
    // moved). An item made later under the same identity, once the first
    // has left the Trash, has another.
    std::int64_t changeTime = 0;

    // Whether `entry` is this item: its identity, and its change time when
    // known. An item changed in the Trash (renamed there, its rights or, for
    // a folder, its entries changed) no longer counts as this item.
    [[nodiscard]] bool isHeldBy(const ItemInFolder& entry) const;

    // Whether the Trash still holds this item: an entry at `trashedPath` (its
    // folder's links resolved) that `isHeldBy` accepts. Reads the file
    // system.
    [[nodiscard]] bool isInTrash() const;

    friend bool operator==(const TrashedItem&, const TrashedItem&) = default;
};

} // namespace dustwick
