// SPDX-License-Identifier: MIT
#include "Platform/ItemIdentity.h"

#include <sys/stat.h>

namespace dustwick {

std::optional<ItemIdentity> ItemIdentity::of(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows links, so a path ending in a link gives its target's identity; any failure,
    // whatever the errno, gives nothing.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return ItemIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace dustwick
