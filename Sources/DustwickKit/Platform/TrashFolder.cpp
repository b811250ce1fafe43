// SPDX-License-Identifier: MIT
#include "Platform/TrashFolder.h"

#include "Platform/FilePath.h"
#include "Platform/PosixFiles.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace dustwick {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return "\u201C" + path.native() + "\u201D";
}

} // namespace

std::string TrashFault::reason() const {
    switch (kind) {
    case Kind::noHome:
        return "there is no home folder to hold the Trash";
    case Kind::missing:
        return "there is no Trash " + quoted(trash);
    case Kind::isLink:
        return "the Trash " + quoted(trash) + " is a symbolic link, which is never followed";
    case Kind::notFolder:
        return "the Trash " + quoted(trash) + " is not a folder";
    case Kind::notWritable:
        return "the Trash " + quoted(trash) + " is not writable";
    case Kind::otherVolume:
        return "it is on another volume and cannot be moved to this Trash " + quoted(trash);
    case Kind::unreachable:
        break;
    }
    return "the Trash " + quoted(trash) + " cannot be opened (" +
           std::generic_category().message(errnum) + ")";
}

TrashFolder::TrashFolder(FileDescriptor folder, std::filesystem::path path)
    : m_folder(std::move(folder)), m_path(std::move(path)) {}

tl::expected<TrashFolder, TrashFault> TrashFolder::open(const std::filesystem::path& home,
                                                        Creation creation) {
    std::filesystem::path path = home / folderName;
    const auto fault = [&](TrashFault::Kind kind, int errnum = 0) {
        return tl::unexpected(TrashFault{kind, path, errnum});
    };
    // A relative home would put the Trash in whatever the working folder is.
    if (home.empty() || !home.is_absolute())
        return fault(TrashFault::Kind::noHome);
    // The home folder is the user's own setting and may lie behind a link;
    // the Trash inside it may not.
    const FileDescriptor homeFolder(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!homeFolder.isValid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return fault(TrashFault::Kind::noHome);
        return fault(TrashFault::Kind::unreachable, errno);
    }
    const char* name = folderName.data(); // a literal: NUL-terminated
    if (creation == Creation::whenMissing && mkdirat(homeFolder.get(), name, 0700) != 0 &&
        errno != EEXIST)
        return fault(TrashFault::Kind::unreachable, errno);
    FileDescriptor trash(openat(homeFolder.get(), name, PosixFiles::folderFlags));
    if (trash.isValid())
        return TrashFolder(std::move(trash), std::move(path));

    // Why it could not be opened: what lies there, described, not followed.
    const int openError = errno;
    struct stat status {};
    if (fstatat(homeFolder.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? fault(TrashFault::Kind::missing)
                               : fault(TrashFault::Kind::unreachable, openError);
    if (S_ISLNK(status.st_mode))
        return fault(TrashFault::Kind::isLink);
    if (!S_ISDIR(status.st_mode))
        return fault(TrashFault::Kind::notFolder);
    return fault(TrashFault::Kind::unreachable, openError);
}

tl::expected<TrashFolder, TrashFault> TrashFolder::openForUser(const std::filesystem::path& home,
                                                               uid_t uid, gid_t gid) {
    auto opened = open(home, Creation::never);
    if (opened || opened.error().kind != TrashFault::Kind::missing)
        return opened;
    // A new account has no Trash until something is first moved there. Made
    // by this process as it is, the Trash would belong to the wrong user; so
    // it is made only in a home folder that is the user's own, reached
    // without a link in its last component, and everything after that
    // relative to that folder.
    const auto fault = [&](TrashFault::Kind kind, int errnum = 0) {
        return tl::unexpected(TrashFault{kind, home / folderName, errnum});
    };
    const FileDescriptor homeFolder(
        ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat homeStatus {};
    if (!homeFolder.isValid() || fstat(homeFolder.get(), &homeStatus) != 0 ||
        homeStatus.st_uid != uid)
        return opened;
    const char* name = folderName.data(); // a literal: NUL-terminated
    // Mode 0700: nobody but this process reaches into it before it is
    // handed over.
    if (mkdirat(homeFolder.get(), name, 0700) != 0 && errno != EEXIST)
        return fault(TrashFault::Kind::unreachable, errno);
    FileDescriptor trash(openat(homeFolder.get(), name, PosixFiles::folderFlags));
    struct stat status {};
    if (!trash.isValid() || fstat(trash.get(), &status) != 0)
        return open(home, Creation::never); // describes what lies there now
    // The user owns the home folder and may have put a folder of their own
    // there meanwhile: that one is theirs already. A folder of anybody else's
    // is not handed over; only one this process made is.
    if (status.st_uid != uid) {
        if (status.st_uid != geteuid())
            return fault(TrashFault::Kind::unreachable, EPERM);
        if (fchown(trash.get(), uid, gid) != 0 || fchmod(trash.get(), 0700) != 0)
            return fault(TrashFault::Kind::unreachable, errno);
    }
    return TrashFolder(std::move(trash), home / folderName);
}

bool TrashFolder::isWritable() const {
    return faccessat(m_folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

tl::expected<std::string, int> TrashFolder::moveIn(const ItemInFolder& item) const {
    // Every name tried is either taken (EEXIST, and the folder holds only so
    // many entries) or claimed, so the search ends.
    for (std::uint64_t number = 1;; ++number) {
        std::string candidate =
            number == 1 ? item.name() : FilePath::numberedName(item.name(), number);
        if (PosixFiles::renameWithoutReplacing(item.folder(), item.name().c_str(), m_folder.get(),
                                               candidate.c_str()) == 0)
            return candidate;
        if (errno != EEXIST)
            return tl::unexpected(errno);
    }
}

std::optional<TrashFault> TrashFolder::faultOfMove(int errnum) const {
    if (errnum == EXDEV)
        return TrashFault{TrashFault::Kind::otherVolume, m_path, 0};
    if ((errnum == EACCES || errnum == EPERM) && !isWritable())
        return TrashFault{TrashFault::Kind::notWritable, m_path, 0};
    return std::nullopt;
}

} // namespace dustwick
