// SPDX-License-Identifier: MIT
#include "Remove/TrashedItem.h"

#include "Platform/FilePath.h"

namespace dustwick {

bool TrashedItem::isInTrash() const {
    // The Trash's folder may lie behind a link (a home folder reached
    // through one); the identity decides whether the entry is this item.
    const auto opened = ItemInFolder::open(
        FilePath::resolvingSymlinks(FilePath::deletingLastPathComponent(trashedPath)),
        FilePath::lastPathComponent(trashedPath));
    return opened && isHeldBy(*opened);
}

bool TrashedItem::isHeldBy(const ItemInFolder& entry) const {
    return entry.identity() == identity && (changeTime == 0 || entry.changeTime() == changeTime);
}

} // namespace dustwick
