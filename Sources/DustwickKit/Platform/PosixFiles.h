// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/FileDescriptor.h"
#include "Platform/ItemProperties.h"

#include <tl/expected.hpp>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// The POSIX pieces the platform layer's file services share. Internal to the
// platform layer: nothing outside Platform/ includes this header.
namespace dustwick::PosixFiles {

// Flags for a folder opened to be listed or walked: never through a link at
// the last component, never inherited by a child process.
inline constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder at the absolute path `folder` with `folderFlags`, without
// following a symbolic link at any of its components, the last one
// included: with openat2 and RESOLVE_NO_SYMLINKS where the kernel has it,
// else by `openFolderByComponents`. Fails with the errno of the open: ELOOP
// when a component is a link, ENOTDIR when it is not a folder, EINVAL for a
// relative path.
tl::expected<FileDescriptor, int> openFolderWithoutLinks(const std::filesystem::path& folder);

// The same open made one component at a time from "/", each opened relative
// to the one before with O_NOFOLLOW (for kernels before 5.6, which lack
// openat2, and paths longer than PATH_MAX). Fails as
// `openFolderWithoutLinks` does; a link is ELOOP here too.
tl::expected<FileDescriptor, int> openFolderByComponents(const std::filesystem::path& folder);

// Renames `from` in the open folder `fromFolder` to `to` in `toFolder`
// (renameat2 with RENAME_NOREPLACE), never replacing an entry: fails with
// EEXIST when `to` is taken, and then nothing has moved. Answers 0, or -1
// with errno set.
int renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to);

// One entry of a folder as readdir gives it: its name and its type (DT_DIR,
// DT_LNK, ..., DT_UNKNOWN when the file system does not say).
struct RawEntry {
    std::string name;
    unsigned char type;
};

// The entries of the folder `fd`, freshly opened, "." and ".." left out, in
// the order the file system returns them. The descriptor stays open and
// owned by the caller; it is read to its end, so it serves afterwards only as
// the base of fstatat and openat. Fails with the errno of the listing.
tl::expected<std::vector<RawEntry>, int> readEntries(int fd);

// Whether the entry `entry` of the open folder `fd` is itself a folder, the
// link at its path described, not followed: from the entry's type, or from
// fstatat when the type is unknown. Nothing when fstatat fails.
std::optional<bool> isDirectory(int fd, const RawEntry& entry);

// The properties of an item as lstat (or fstatat without following) reports
// them; the allocated size is st_blocks × 512.
ItemProperties propertiesOf(const struct stat& status);

} // namespace dustwick::PosixFiles
