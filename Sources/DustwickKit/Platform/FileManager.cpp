// SPDX-License-Identifier: MIT
#include "Platform/FileManager.h"

#include "Platform/Environment.h"
#include "Platform/FilePath.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace dustwick::FileManager {
namespace {

// Flags for every folder the walk opens: never through a link at the last
// component, never inherited by a child process.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The walk keeps at most this many folder descriptors open at a time; deeper
// folders are reopened from the nearest open ancestor when the walk comes
// back to them. Far below the usual limit of 1024 descriptors per process,
// so that callers running several walks at once stay clear of it.
constexpr std::size_t maximumOpenFolders = 32;

// The highest number tried in "Name N.ext" before the move gives up.
constexpr int maximumTrashSuffix = 10000;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// The entry names of the open folder `fd`, "." and ".." left out, in the
// order the file system returns them; the descriptor stays open and owned by
// the caller. Fails with the errno of the listing.
tl::expected<std::vector<std::string>, int> readNames(int fd) {
    // fdopendir takes over the descriptor it is given, so it gets a copy. The
    // copy shares the file position, which `fd` never uses afterwards: it only
    // serves as the base of fstatat and openat.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return tl::unexpected(errno);
    DIR* stream = fdopendir(copy);
    if (stream == nullptr) {
        const int error = errno;
        close(copy);
        return tl::unexpected(error);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (entry == nullptr)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name);
    }
    const int error = errno;
    closedir(stream);
    if (error != 0)
        return tl::unexpected(error);
    return names;
}

ItemProperties propertiesOf(const struct stat& status) {
    ItemProperties properties;
    properties.isDirectory = S_ISDIR(status.st_mode);
    properties.isRegularFile = S_ISREG(status.st_mode);
    properties.isSymbolicLink = S_ISLNK(status.st_mode);
    properties.totalAllocatedSize = static_cast<std::int64_t>(status.st_blocks) * 512;
    return properties;
}

// `path` without trailing slashes ("/" stays): a trailing slash would make
// the system follow a link at the last component.
std::filesystem::path withoutTrailingSlashes(const std::filesystem::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// One folder of the walk: its listing, read in full when the folder was
// opened, and how far the walk has got through it. `folder` is closed while
// the frame is not among the innermost open ones.
struct WalkFrame {
    std::filesystem::path path;
    std::string name; // relative to the parent frame
    Descriptor folder;
    std::vector<std::string> names;
    std::size_t next = 0;
    // The folder's identity, to recognise it when it has to be reopened.
    dev_t device = 0;
    ino_t inode = 0;
};

// Reopens the closed folder of `frames[index]` from the nearest ancestor that
// is still open, one component at a time and never through a link. Fails
// with ENOENT when what is found there is no longer the folder that was
// listed.
int reopen(std::vector<WalkFrame>& frames, std::size_t index) {
    std::size_t ancestor = index;
    while (!frames[ancestor].folder.isOpen())
        --ancestor; // the root frame never closes
    int parent = frames[ancestor].folder.get();
    Descriptor current;
    for (std::size_t i = ancestor + 1; i <= index; ++i) {
        Descriptor child(openat(parent, frames[i].name.c_str(), folderFlags));
        if (!child.isOpen())
            return errno;
        current = std::move(child);
        parent = current.get();
    }
    struct stat status {};
    if (fstat(current.get(), &status) != 0)
        return errno;
    if (status.st_dev != frames[index].device || status.st_ino != frames[index].inode)
        return ENOENT;
    frames[index].folder = std::move(current);
    return 0;
}

// Opens the folder `name` of `parent` (a descriptor or AT_FDCWD) and reads
// its listing; fails with the errno of the opening or the listing.
tl::expected<WalkFrame, int> openFrame(int parent, const std::string& name,
                                       const std::filesystem::path& path) {
    WalkFrame frame;
    frame.path = path;
    frame.name = name;
    frame.folder = Descriptor(openat(parent, name.c_str(), folderFlags));
    if (!frame.folder.isOpen())
        return tl::unexpected(errno);
    struct stat status {};
    if (fstat(frame.folder.get(), &status) != 0)
        return tl::unexpected(errno);
    frame.device = status.st_dev;
    frame.inode = status.st_ino;
    auto names = readNames(frame.folder.get());
    if (!names)
        return tl::unexpected(names.error());
    frame.names = std::move(*names);
    return frame;
}

// Keeps at most `maximumOpenFolders` descriptors: the root's and those of the
// innermost frames.
void closeOuterFolders(std::vector<WalkFrame>& frames) {
    if (frames.size() <= maximumOpenFolders)
        return;
    frames[frames.size() - maximumOpenFolders].folder.reset();
}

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
    if (attempt == 1)
        return name;
    const std::string extension = FilePath::pathExtension(name);
    const std::string suffix = " " + std::to_string(attempt);
    if (extension.empty())
        return name + suffix;
    return FilePath::deletingPathExtension(name).native() + suffix + "." + extension;
}

} // namespace

tl::expected<std::vector<std::filesystem::path>, PlatformError>
contentsOfDirectory(const std::filesystem::path& folder) {
    const Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isOpen())
        return tl::unexpected(PlatformError::reading(folder, errno));
    auto names = readNames(descriptor.get());
    if (!names)
        return tl::unexpected(PlatformError::reading(folder, names.error()));
    std::vector<std::filesystem::path> contents;
    contents.reserve(names->size());
    for (const std::string& name : *names) {
        if (name.front() != '.')
            contents.push_back(folder / name);
    }
    return contents;
}

tl::expected<void, PlatformError> walk(const std::filesystem::path& root, const WalkVisitor& visit,
                                       const ErrorHandler& onError) {
    const auto report = [&](const std::filesystem::path& path, int errnum) {
        if (onError)
            onError(path, PlatformError::reading(path, errnum));
    };

    // The frames form an explicit stack: the depth of the tree never reaches
    // the call stack, and each folder's listing is complete before the walk
    // descends, so closing a folder's descriptor loses nothing.
    std::vector<WalkFrame> frames;
    {
        auto top = openFrame(AT_FDCWD, withoutTrailingSlashes(root), root);
        if (!top)
            return tl::unexpected(PlatformError::reading(root, top.error()));
        frames.push_back(std::move(*top));
    }

    while (!frames.empty()) {
        const std::size_t index = frames.size() - 1;
        if (frames[index].next == frames[index].names.size()) {
            frames.pop_back();
            continue;
        }
        if (!frames[index].folder.isOpen()) {
            if (const int error = reopen(frames, index)) {
                // The folder moved or changed since it was listed: its
                // remaining entries cannot be reached safely.
                report(frames[index].path, error);
                frames.pop_back();
                continue;
            }
        }

        WalkFrame& frame = frames[index];
        const std::string name = frame.names[frame.next++];
        const std::filesystem::path path = frame.path / name;
        struct stat status {};
        if (fstatat(frame.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            report(path, errno);
            continue;
        }
        if (visit)
            visit(path, propertiesOf(status));
        if (!S_ISDIR(status.st_mode))
            continue;

        auto child = openFrame(frame.folder.get(), name, path);
        if (!child) {
            report(path, child.error());
            continue;
        }
        frames.push_back(std::move(*child));
        closeOuterFolders(frames);
    }
    return {};
}

tl::expected<ItemProperties, PlatformError> itemProperties(const std::filesystem::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return tl::unexpected(PlatformError::reading(path, errno));
    return propertiesOf(status);
}

bool fileExists(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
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
trashItem(const std::filesystem::path& path) {
    // A missing item is refused before the Trash is touched.
    const std::filesystem::path source = withoutTrailingSlashes(path);
    struct stat status {};
    if (lstat(source.c_str(), &status) != 0)
        return tl::unexpected(PlatformError::writing(path, errno));
    const std::string name = FilePath::lastPathComponent(source);
    if (name.empty() || name == "/" || name == "." || name == "..")
        return tl::unexpected(PlatformError::writing(path, EINVAL));

    const std::filesystem::path home = Environment::homeDirectory();
    if (!home.is_absolute())
        return tl::unexpected(PlatformError::cocoa(PlatformError::fileWriteUnknown, path));
    const std::filesystem::path trash = home / ".Trash";
    if (mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST)
        return tl::unexpected(PlatformError::writing(path, errno));
    const Descriptor trashFolder(open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trashFolder.isOpen())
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
