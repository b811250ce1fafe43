// SPDX-License-Identifier: MIT
#include "Platform/ItemVersion.h"

#include <sys/stat.h>

namespace dustwick {

std::optional<ItemVersion> ItemVersion::of(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows links, so the version is the target's; its identity is built as
    // ItemIdentity::of builds one, so the two compare equal for one item.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return ItemVersion{
        {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
        static_cast<std::int64_t>(status.st_mtim.tv_sec),
        static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

} // namespace dustwick
