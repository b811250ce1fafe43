// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/DirectoryEntry.h"
#include "Platform/ItemProperties.h"
#include "Platform/PlatformError.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {

// Receives an item that could not be read and the reason; the operation that
// called it goes on with the next item.
using ErrorHandler = std::function<void(const std::filesystem::path&, const PlatformError&)>;

// Receives each item of a walk with its properties (read without following a
// symbolic link at the item's path).
using WalkVisitor = std::function<void(const std::filesystem::path&, const ItemProperties&)>;

} // namespace dustwick

// The file services every other layer reaches the file system through. All
// operations are synchronous, keep no state and may run on any thread.
namespace dustwick::FileManager {

// The folder's direct children, in the order the file system returns them
// (never sorted), as `folder / name`. Hidden entries (names starting with
// ".") are left out, and so are "." and "..". A missing folder fails with
// Cocoa 260 over ENOENT; a folder that may not be read with 257; a file
// where a folder was expected with 256 over ENOTDIR.
[[nodiscard]] tl::expected<std::vector<std::filesystem::path>, PlatformError>
contentsOfDirectory(const std::filesystem::path& folder);

// The same listing, or none when the folder cannot be listed (missing,
// unreadable, not a folder): for callers to whom such a folder is empty.
[[nodiscard]] std::vector<std::filesystem::path>
contentsOfDirectoryOrEmpty(const std::filesystem::path& folder);

// The same listing, each child with whether it is a folder (a link at its
// path described, not followed). The property comes with the listing where
// the file system supplies it, else from one metadata read per child; it is
// absent when that read fails. Fails as `contentsOfDirectory` does.
[[nodiscard]] tl::expected<std::vector<DirectoryEntry>, PlatformError>
contentsOfDirectoryWithFolderProperty(const std::filesystem::path& folder);

// Every descendant of `root` once, hidden ones included, in pre-order, down
// to `FolderWalk::maximumDepth` levels (a folder at that depth goes to
// `onError`, its contents unread); symbolic links are reported, never
// followed. Each folder is opened
// relative to its parent's descriptor, so a folder renamed or replaced by a
// link during the walk is never left through. A descendant whose properties
// or contents cannot be read goes to `onError` and the walk goes on. Fails,
// before visiting anything, only when `root` itself cannot be opened as a
// folder (ENOTDIR for a file or a link). (`FolderWalk` is the same walk for
// callers that need to split it.)
[[nodiscard]] tl::expected<void, PlatformError>
walk(const std::filesystem::path& root, const WalkVisitor& visit, const ErrorHandler& onError = {});

// The item's own properties (a link at `path` is described, not followed).
[[nodiscard]] tl::expected<ItemProperties, PlatformError>
itemProperties(const std::filesystem::path& path);

// Whether anything exists at `path`, links followed: a dangling link does not
// exist.
[[nodiscard]] bool fileExists(const std::filesystem::path& path);

// `fileExists`, telling a missing item from one that cannot be checked:
// false when nothing is there (ENOENT, or ENOTDIR: a file on the way); fails
// with the reading error when that cannot be told (no permission on the way,
// a loop of links).
[[nodiscard]] tl::expected<bool, PlatformError> existence(const std::filesystem::path& path);

// Whether the folder at `path` exists (links followed); nothing when that
// cannot be determined (missing item, no permission on the way).
[[nodiscard]] std::optional<bool> isDirectory(const std::filesystem::path& path);

// Whether the current user may write `path` (access W_OK).
[[nodiscard]] bool isWritable(const std::filesystem::path& path);

// The name the user sees for `path`: its last path component.
[[nodiscard]] std::string displayName(const std::filesystem::path& path);

} // namespace dustwick::FileManager
