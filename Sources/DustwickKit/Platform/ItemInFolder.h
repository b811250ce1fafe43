// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/ItemIdentity.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace dustwick {

// An item held by its folder's open descriptor and its name there, so that
// whatever happens to the path afterwards, every later step (examining,
// renaming) reaches the very folder that was opened. The item's status is
// read once, when it is opened. A value owns its descriptor; it may be moved
// to another thread, but is used by one thread at a time.
class ItemInFolder {
public:
    // Why `open` failed: the errno, and whether opening the folder or reading
    // the item's status failed.
    struct OpenError {
        enum class Step { folder, item };
        Step step = Step::folder;
        int errnum = 0;

        friend bool operator==(const OpenError&, const OpenError&) = default;
    };

    // Opens the folder at the absolute path `folder` without following a
    // symbolic link at any of its components, and reads the status of its
    // entry `name` (one component: not empty, no "/", neither "." nor ".."),
    // a link described, not followed. Fails with the step and errno: for the
    // folder EINVAL (a relative path), ELOOP (a component is a link),
    // ENOTDIR, ENOENT, EACCES; for the item EINVAL (a bad name), ENOENT,
    // EACCES.
    [[nodiscard]] static tl::expected<ItemInFolder, OpenError>
    open(const std::filesystem::path& folder, std::string name);

    // The same for the entry `name` of the folder already open as
    // `folder`, which stays the caller's: this value holds a duplicate of
    // the descriptor. Fails at the item step, or with the folder step's
    // errno when the descriptor cannot be duplicated.
    [[nodiscard]] static tl::expected<ItemInFolder, OpenError> openAt(int folder, std::string name);

    // The descriptor of the folder; owned by this value.
    int folder() const { return m_folder.get(); }
    const std::string& name() const { return m_name; }
    // The item's own identity: a link's, not its target's.
    ItemIdentity identity() const;
    // The identity of what the item leads to, links followed: its own for
    // anything but a link; nothing for a link that leads nowhere.
    const std::optional<ItemIdentity>& identityThroughLinks() const {
        return m_identityThroughLinks;
    }
    // When the item's status last changed (st_ctim, nanoseconds since the
    // epoch), as read when it was opened. A rename sets it, so an item moved
    // and left alone keeps the value read right after the move, and an item
    // made later under the same number does not have it.
    std::int64_t changeTime() const;
    bool isDirectory() const { return S_ISDIR(m_status.st_mode); }
    bool isRegularFile() const { return S_ISREG(m_status.st_mode); }
    bool isSymbolicLink() const { return S_ISLNK(m_status.st_mode); }

private:
    static tl::expected<ItemInFolder, OpenError> inFolder(FileDescriptor folder, std::string name);

    ItemInFolder(FileDescriptor folder, std::string name, const struct stat& status,
                 std::optional<ItemIdentity> identityThroughLinks);

    FileDescriptor m_folder;
    std::string m_name;
    struct stat m_status {};
    std::optional<ItemIdentity> m_identityThroughLinks;
};

} // namespace dustwick
