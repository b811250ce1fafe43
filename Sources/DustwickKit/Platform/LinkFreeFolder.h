// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/ItemInFolder.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick {

// A folder held open after it was reached without following a symbolic link
// at any component of its path, so that every later step (a look at an
// entry, a rename into it, a file written there) happens in the folder that
// was opened, whatever becomes of its path meanwhile. Names given to its
// operations are single components (not empty, no "/", neither "." nor
// ".."; else EINVAL). Errors are errno values. A value owns its descriptor;
// used by one thread at a time.
class LinkFreeFolder {
public:
    // Opens the absolute path `folder`. Fails with ELOOP when a component is
    // a link, ENOTDIR, ENOENT, EACCES; EINVAL for a relative path.
    [[nodiscard]] static tl::expected<LinkFreeFolder, int>
    open(const std::filesystem::path& folder);

    // Opens `folder` as `open` does, first making each of its missing folders
    // with `mode` (less the process's umask) below `base`, which must exist:
    // `base` is opened without links and every component after it is made
    // (when missing) and opened relative to the one before, never through a
    // link. Fails with EPERM when `folder` is not strictly inside `base`
    // (compared with "." and ".." removed); otherwise as `open`. Folders made
    // before a failure stay.
    [[nodiscard]] static tl::expected<LinkFreeFolder, int>
    openMaking(const std::filesystem::path& folder, const std::filesystem::path& base, mode_t mode);

    const std::filesystem::path& path() const { return m_path; }

    // Whether the folder has an entry `name` (a link counts, described, not
    // followed). Fails with the errno of the look other than ENOENT.
    [[nodiscard]] tl::expected<bool, int> holds(const std::string& name) const;

    // Renames `item` into this folder as `name`, never replacing an entry:
    // EEXIST when `name` is taken, EXDEV for another volume; on failure
    // nothing has moved.
    [[nodiscard]] tl::expected<void, int> moveIn(const ItemInFolder& item,
                                                 const std::string& name) const;

    // Makes the regular file `name` holding `contents`, mode 0600, complete
    // or not at all: written under a temporary name in this folder, then
    // renamed to `name` without replacing. Fails with EEXIST when `name` is
    // taken, and then nothing is left behind.
    [[nodiscard]] tl::expected<void, int> createFile(const std::string& name,
                                                     const std::string& contents) const;

    // The contents of the regular file `name`, opened without following a
    // link (ELOOP for a link), at most `limit` bytes (EFBIG beyond).
    [[nodiscard]] tl::expected<std::string, int> readFile(const std::string& name,
                                                          std::size_t limit) const;

    // Removes the file `name` (not a folder). Fails with the errno of unlinkat.
    [[nodiscard]] tl::expected<void, int> removeFile(const std::string& name) const;

    // The names of the folder's entries, "." and ".." left out, in the order
    // the file system gives them.
    [[nodiscard]] tl::expected<std::vector<std::string>, int> entryNames() const;

private:
    LinkFreeFolder(FileDescriptor folder, std::filesystem::path path);

    FileDescriptor m_folder;
    std::filesystem::path m_path;
};

} // namespace dustwick
