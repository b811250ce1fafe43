// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/ItemInFolder.h"
#include "Platform/TrashFault.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dustwick {

// A user's Trash, held open: the folder ".Trash" in the home folder. The
// home folder may be reached through links (it is the user's own setting);
// the Trash itself never is: a ".Trash" that is a symbolic link is refused,
// never followed. Moves into it are renames relative to the open folders,
// so the item that was examined and the Trash that was opened are the ones
// the rename uses. A value owns its descriptor; used by one thread at a
// time.
class TrashFolder {
public:
    // The Trash's name in the home folder.
    static constexpr std::string_view folderName = ".Trash";

    enum class Creation {
        whenMissing, // a missing Trash is created with mode 0700
        never,       // a missing Trash is a fault (`TrashFault::Kind::missing`)
    };

    // Opens the Trash in `home`. Faults: `noHome` for an empty or relative
    // `home` or one that is missing or not a folder; `isLink`, `notFolder`,
    // `missing`; `unreachable` (with the errno) for anything else, a Trash
    // that cannot be created or opened.
    [[nodiscard]] static tl::expected<TrashFolder, TrashFault>
    open(const std::filesystem::path& home, Creation creation);

    // Opens the Trash of the user `uid` in `home` on that user's behalf, as a
    // privileged process does: a missing Trash is made only where the user
    // could make it, in a `home` that is theirs and not a link, with mode
    // 0700, and then handed over to `uid` and `gid`. A Trash that the user
    // put there meanwhile is theirs already and used as it is. Faults as
    // `open`; `missing` when `home` is not the user's own folder.
    [[nodiscard]] static tl::expected<TrashFolder, TrashFault>
    openForUser(const std::filesystem::path& home, uid_t uid, gid_t gid);

    // `home` / ".Trash", as `home` was given.
    const std::filesystem::path& path() const { return m_path; }
    int descriptor() const { return m_folder.get(); }

    // Whether this process may add entries to the Trash (write and search
    // permission, by the effective ids).
    [[nodiscard]] bool isWritable() const;

    // Moves `item` into the Trash under its own name when that is free there,
    // else under the first free one of "Name 2.ext", "Name 3.ext", ...
    // (`FilePath::numberedName`). Each name is claimed by the rename itself,
    // which never replaces an entry. Answers the name the item now has there;
    // fails with the errno of the rename (EXDEV for another volume, EACCES or
    // EPERM when refused), and then nothing has moved.
    [[nodiscard]] tl::expected<std::string, int> moveIn(const ItemInFolder& item) const;

    // The fault to report for `errnum`, an error of `moveIn`, when the Trash
    // rather than the item is its cause: another volume, or a refusal while
    // the Trash is not writable. Nothing when the item is the cause.
    [[nodiscard]] std::optional<TrashFault> faultOfMove(int errnum) const;

private:
    TrashFolder(FileDescriptor folder, std::filesystem::path path);

    FileDescriptor m_folder;
    std::filesystem::path m_path;
};

} // namespace dustwick
