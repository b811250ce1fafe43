// SPDX-License-Identifier: MIT
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>
#endif

namespace dustwick::PosixFiles {

tl::expected<FileDescriptor, int> openFolderWithoutLinks(const std::filesystem::path& folder) {
    if (!folder.is_absolute())
        return tl::unexpected(EINVAL);
#if defined(__linux__) && defined(SYS_openat2)
    // One system call for the whole path (the C library has no wrapper for it
    // yet). RESOLVE_NO_SYMLINKS refuses a link at the last component as well,
    // with ELOOP, where O_NOFOLLOW would answer ENOTDIR.
    open_how how{};
    how.flags = static_cast<std::uint64_t>(folderFlags & ~O_NOFOLLOW);
    how.resolve = RESOLVE_NO_SYMLINKS;
    for (;;) {
        const long descriptor = syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
        if (descriptor >= 0)
            return FileDescriptor(static_cast<int>(descriptor));
        if (errno == EINTR || errno == EAGAIN)
            continue;
        // ENOSYS: a kernel before 5.6, or a sandbox that filters the call
        // (some answer EPERM); E2BIG: a kernel that knows a smaller
        // `open_how`; ENAMETOOLONG: a path past PATH_MAX, which the walk
        // below takes a component at a time.
        if (errno != ENOSYS && errno != EPERM && errno != E2BIG && errno != ENAMETOOLONG)
            return tl::unexpected(errno);
        break;
    }
#endif
    return openFolderByComponents(folder);
}

tl::expected<FileDescriptor, int> openFolderByComponents(const std::filesystem::path& folder) {
    if (!folder.is_absolute())
        return tl::unexpected(EINVAL);
    FileDescriptor current(::open("/", folderFlags));
    if (!current.isValid())
        return tl::unexpected(errno);
    const std::string& text = folder.native();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string component = text.substr(start, end - start);
            FileDescriptor next(openat(current.get(), component.c_str(), folderFlags));
            if (!next.isValid()) {
                int error = errno;
                // O_NOFOLLOW with O_DIRECTORY answers ENOTDIR for a link;
                // openat2 answers ELOOP, and so does this walk.
                struct stat status {};
                if (error == ENOTDIR &&
                    fstatat(current.get(), component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(status.st_mode))
                    error = ELOOP;
                return tl::unexpected(error);
            }
            current = std::move(next);
        }
        start = end + 1;
    }
    return current;
}

int renameWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to) {
#if defined(RENAME_NOREPLACE)
    return renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
    // Older C libraries lack the wrapper; the flag's value is fixed by the
    // kernel's interface.
    constexpr unsigned int noReplace = 1;
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, noReplace));
#else
#error "a rename that refuses to replace an existing entry is needed"
#endif
}

tl::expected<std::vector<RawEntry>, int> readEntries(int fd) {
    std::vector<RawEntry> entries;
    const auto add = [&](const char* rawName, unsigned char type) {
        const std::string_view name = rawName;
        if (name != "." && name != "..")
            entries.push_back({std::string(name), type});
    };
#if defined(__linux__)
    // Straight from the kernel into one buffer: a stream (fdopendir) would
    // cost a duplicate descriptor and three more system calls per folder,
    // which in a walk of many small folders is a good part of the time.
    alignas(8) char buffer[32 * 1024];
    for (;;) {
        const ssize_t length = getdents64(fd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return tl::unexpected(errno);
        }
        if (length == 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            dirent64 entry;
            // The records are packed with 8-byte alignment, but reading them
            // through a copy of the fixed part keeps the access well-defined.
            std::memcpy(&entry, buffer + offset, offsetof(dirent64, d_name));
            add(buffer + offset + offsetof(dirent64, d_name), entry.d_type);
            offset += entry.d_reclen;
        }
    }
#else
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
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream);
        if (entry == nullptr)
            break;
        add(entry->d_name, entry->d_type);
    }
    const int error = errno;
    closedir(stream);
    if (error != 0)
        return tl::unexpected(error);
#endif
    return entries;
}

std::optional<bool> isDirectory(int fd, const RawEntry& entry) {
    if (entry.type != DT_UNKNOWN)
        return entry.type == DT_DIR;
    struct stat status {};
    if (fstatat(fd, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return S_ISDIR(status.st_mode);
}

ItemProperties propertiesOf(const struct stat& status) {
    ItemProperties properties;
    properties.isDirectory = S_ISDIR(status.st_mode);
    properties.isRegularFile = S_ISREG(status.st_mode);
    properties.isSymbolicLink = S_ISLNK(status.st_mode);
    properties.totalAllocatedSize = static_cast<std::int64_t>(status.st_blocks) * 512;
    return properties;
}

} // namespace dustwick::PosixFiles
