// SPDX-License-Identifier: MIT
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <string_view>
#include <unistd.h>

namespace dustwick::PosixFiles {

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
