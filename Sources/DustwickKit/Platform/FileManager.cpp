// SPDX-License-Identifier: MIT
#include "Platform/FileManager.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FilePath.h"
#include "Platform/FolderWalk.h"
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dustwick::FileManager {
namespace {

// The entries of `folder` whose names do not start with a dot, each made by
// `make(descriptor of the open folder, entry)`.
template <typename Entry, typename Make>
tl::expected<std::vector<Entry>, PlatformError> visibleEntries(const std::filesystem::path& folder,
                                                               const Make& make) {
    // O_DIRECTORY makes a file fail with ENOTDIR; the open descriptor is handed to `make`, so
    // per-entry reads are relative to the folder listed, and it closes on return.
    const FileDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // errno is read right after the failing open, before any other call can change it.
    if (!descriptor.isValid())
        return tl::unexpected(PlatformError::reading(folder, errno));
    auto entries = PosixFiles::readEntries(descriptor.get());
    if (!entries)
        return tl::unexpected(PlatformError::reading(folder, entries.error()));
    std::vector<Entry> contents;
    contents.reserve(entries->size());
    for (const PosixFiles::RawEntry& entry : *entries) {
        // The dot test also drops "." and "..", which both begin with a dot.
        if (entry.name.front() != '.')
            contents.push_back(make(descriptor.get(), entry));
    }
    return contents;
}

} // namespace

// Each child is only named, as `folder / name`; no metadata is read.
tl::expected<std::vector<std::filesystem::path>, PlatformError>
contentsOfDirectory(const std::filesystem::path& folder) {
    return visibleEntries<std::filesystem::path>(
        folder, [&](int, const PosixFiles::RawEntry& entry) { return folder / entry.name; });
}

// Every failure becomes an empty list, so a missing folder and an empty one look alike.
std::vector<std::filesystem::path> contentsOfDirectoryOrEmpty(const std::filesystem::path& folder) {
    auto listing = contentsOfDirectory(folder);
    return listing ? std::move(*listing) : std::vector<std::filesystem::path>{};
}

tl::expected<std::vector<DirectoryEntry>, PlatformError>
contentsOfDirectoryWithFolderProperty(const std::filesystem::path& folder) {
    // The entry's folder property is read relative to the listing's descriptor; a failed read
    // leaves it absent.
    return visibleEntries<DirectoryEntry>(
        folder, [&](int descriptor, const PosixFiles::RawEntry& entry) {
            return DirectoryEntry{folder / entry.name, PosixFiles::isDirectory(descriptor, entry)};
        });
}

tl::expected<void, PlatformError> walk(const std::filesystem::path& root, const WalkVisitor& visit,
                                       const ErrorHandler& onError) {
    // Only a root that cannot be opened fails the call; errors deeper in the walk go to onError.
    auto folderWalk = FolderWalk::open(root);
    if (!folderWalk)
        return tl::unexpected(folderWalk.error());
    // Without a stop token the walk always runs to its end.
    static_cast<void>(folderWalk->run(
        [&](const FolderWalk::Item& item) {
            // An empty visitor is allowed: the walk still runs and reports errors.
            if (visit)
                visit(item.path(), item.properties);
        },
        onError));
    return {};
}

// lstat describes a link itself rather than its target.
tl::expected<ItemProperties, PlatformError> itemProperties(const std::filesystem::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return tl::unexpected(PlatformError::reading(path, errno));
    return PosixFiles::propertiesOf(status);
}

// stat follows links, so a dangling link reads as missing; any failure, permission included,
// counts as nothing there.
bool fileExists(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

tl::expected<bool, PlatformError> existence(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        return true;
    // ENOTDIR means a file stands on the path, so nothing can exist beyond it.
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    return tl::unexpected(PlatformError::reading(path, errno));
}

// Unlike the listing's folder property, a link to a folder counts as a folder here.
std::optional<bool> isDirectory(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return S_ISDIR(status.st_mode);
}

// access checks against the real, not effective, user and group ids.
bool isWritable(const std::filesystem::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

std::string displayName(const std::filesystem::path& path) {
    return FilePath::lastPathComponent(path);
}

} // namespace dustwick::FileManager
