// SPDX-License-Identifier: MIT
#include "Platform/FileManager.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FilePath.h"
#include "Platform/FolderWalk.h"
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace dustwick::FileManager {
namespace {

// The highest number tried in "Name N.ext" before the move gives up.
constexpr int maximumTrashSuffix = 10000;

int renameWithoutReplacing(const char* from, int toFolder, const char* to) {
#if defined(RENAME_NOREPLACE)
    return renameat2(AT_FDCWD, from, toFolder, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
    // Older C libraries lack the wrapper; the flag's value is fixed by the
    // kernel's interface.
    constexpr unsigned int noReplace = 1;
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, toFolder, to, noReplace));
#else
#error "a rename that refuses to replace an existing entry is needed"
#endif
}

// The trash name for the `attempt`-th try: "Name.ext", "Name 2.ext", ...
std::string trashName(const std::string& name, int attempt) {
    return attempt == 1 ? name : FilePath::numberedName(name, static_cast<std::uint64_t>(attempt));
}

// The entries of `folder` whose names do not start with a dot, each made by
// `make(descriptor of the open folder, entry)`.
template <typename Entry, typename Make>
tl::expected<std::vector<Entry>, PlatformError> visibleEntries(const std::filesystem::path& folder,
                                                               const Make& make) {
    const FileDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isValid())
        return tl::unexpected(PlatformError::reading(folder, errno));
    auto entries = PosixFiles::readEntries(descriptor.get());
    if (!entries)
        return tl::unexpected(PlatformError::reading(folder, entries.error()));
    std::vector<Entry> contents;
    contents.reserve(entries->size());
    for (const PosixFiles::RawEntry& entry : *entries) {
        if (entry.name.front() != '.')
            contents.push_back(make(descriptor.get(), entry));
    }
    return contents;
}

} // namespace

tl::expected<std::vector<std::filesystem::path>, PlatformError>
contentsOfDirectory(const std::filesystem::path& folder) {
    return visibleEntries<std::filesystem::path>(
        folder, [&](int, const PosixFiles::RawEntry& entry) { return folder / entry.name; });
}

std::vector<std::filesystem::path> contentsOfDirectoryOrEmpty(const std::filesystem::path& folder) {
    auto listing = contentsOfDirectory(folder);
    return listing ? std::move(*listing) : std::vector<std::filesystem::path>{};
}

tl::expected<std::vector<DirectoryEntry>, PlatformError>
contentsOfDirectoryWithFolderProperty(const std::filesystem::path& folder) {
    return visibleEntries<DirectoryEntry>(
        folder, [&](int descriptor, const PosixFiles::RawEntry& entry) {
            return DirectoryEntry{folder / entry.name, PosixFiles::isDirectory(descriptor, entry)};
        });
}

tl::expected<void, PlatformError> walk(const std::filesystem::path& root, const WalkVisitor& visit,
                                       const ErrorHandler& onError) {
    auto folderWalk = FolderWalk::open(root);
    if (!folderWalk)
        return tl::unexpected(folderWalk.error());
    // Without a stop token the walk always runs to its end.
    static_cast<void>(folderWalk->run(
        [&](const FolderWalk::Item& item) {
            if (visit)
                visit(item.path(), item.properties);
        },
        onError));
    return {};
}

tl::expected<ItemProperties, PlatformError> itemProperties(const std::filesystem::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return tl::unexpected(PlatformError::reading(path, errno));
    return PosixFiles::propertiesOf(status);
}

bool fileExists(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

tl::expected<bool, PlatformError> existence(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    return tl::unexpected(PlatformError::reading(path, errno));
}

std::optional<bool> isDirectory(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return S_ISDIR(status.st_mode);
}

bool isWritable(const std::filesystem::path& path) {
    return access(path.c_str(), W_OK) == 0;
}

std::string displayName(const std::filesystem::path& path) {
    return FilePath::lastPathComponent(path);
}

tl::expected<std::optional<std::filesystem::path>, PlatformError>
trashItem(const std::filesystem::path& path, const std::filesystem::path& trash) {
    // A missing item is refused before the Trash is touched.
    const std::filesystem::path source = FilePath::withoutTrailingSlashes(path);
    struct stat status {};
    if (lstat(source.c_str(), &status) != 0)
        return tl::unexpected(PlatformError::writing(path, errno));
    const std::string name = FilePath::lastPathComponent(source);
    if (name.empty() || name == "/" || name == "." || name == "..")
        return tl::unexpected(PlatformError::writing(path, EINVAL));

    if (!trash.is_absolute())
        return tl::unexpected(PlatformError::cocoa(PlatformError::fileWriteUnknown, path));
    if (mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST)
        return tl::unexpected(PlatformError::writing(path, errno));
    const FileDescriptor trashFolder(open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trashFolder.isValid())
        return tl::unexpected(PlatformError::writing(path, errno));

    // Each name is claimed by the rename itself, which refuses to replace an
    // entry: no window between checking a name and using it.
    for (int attempt = 1; attempt <= maximumTrashSuffix; ++attempt) {
        const std::string candidate = trashName(name, attempt);
        if (renameWithoutReplacing(source.c_str(), trashFolder.get(), candidate.c_str()) == 0)
            return trash / candidate;
        if (errno != EEXIST)
            return tl::unexpected(PlatformError::writing(path, errno));
    }
    return tl::unexpected(PlatformError::writing(path, EEXIST));
}

} // namespace dustwick::FileManager
