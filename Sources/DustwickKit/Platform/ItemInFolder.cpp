// SPDX-License-Identifier: MIT
#include "Platform/ItemInFolder.h"

#include "Platform/PosixFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>

namespace dustwick {
namespace {

// The identity is widened the same way as in ItemIdentity::of, so both give equal identities for
// one item.
ItemIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace

ItemInFolder::ItemInFolder(FileDescriptor folder, std::string name, const struct stat& status,
                           std::optional<ItemIdentity> identityThroughLinks)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_status(status),
      m_identityThroughLinks(identityThroughLinks) {}

tl::expected<ItemInFolder, ItemInFolder::OpenError>
ItemInFolder::open(const std::filesystem::path& folder, std::string name) {
    auto opened = PosixFiles::openFolderWithoutLinks(folder);
    if (!opened)
        return tl::unexpected(OpenError{OpenError::Step::folder, opened.error()});
    return inFolder(std::move(*opened), std::move(name));
}

tl::expected<ItemInFolder, ItemInFolder::OpenError> ItemInFolder::openAt(int folder,
                                                                         std::string name) {
    // F_DUPFD_CLOEXEC gives this value its own descriptor, marked close-on-exec, so closing it
    // leaves the caller's open; on failure errno is reported at the folder step.
    FileDescriptor duplicate(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!duplicate.isValid())
        return tl::unexpected(OpenError{OpenError::Step::folder, errno});
    return inFolder(std::move(duplicate), std::move(name));
}

tl::expected<ItemInFolder, ItemInFolder::OpenError> ItemInFolder::inFolder(FileDescriptor opened,
                                                                           std::string name) {
    const auto failed = [](OpenError::Step step, int errnum) {
        return tl::unexpected(OpenError{step, errnum});
    };
    // A "/" in the name, or "." or "..", would let fstatat reach somewhere other than an entry of
    // the held folder, so these names are refused before any call.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return failed(OpenError::Step::item, EINVAL);
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW describes a link itself, so the kept status, identity() and the type
    // tests are the link's own.
    if (fstatat(opened.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(OpenError::Step::item, errno);
    // For anything but a link, the item's own identity is also where links lead.
    std::optional<ItemIdentity> throughLinks = identityOf(status);
    if (S_ISLNK(status.st_mode)) {
        struct stat target {};
        // A second look, this time following the link; a dangling or unreadable target leaves
        // nothing instead of failing the open.
        throughLinks = fstatat(opened.get(), name.c_str(), &target, 0) == 0
                           ? std::optional(identityOf(target))
                           : std::nullopt;
    }
    return ItemInFolder(std::move(opened), std::move(name), status, throughLinks);
}

ItemIdentity ItemInFolder::identity() const {
    return identityOf(m_status);
}

// For example, tv_sec 2 and tv_nsec 5 give 2'000'000'005.
std::int64_t ItemInFolder::changeTime() const {
    return static_cast<std::int64_t>(m_status.st_ctim.tv_sec) * 1'000'000'000 +
           m_status.st_ctim.tv_nsec;
}

} // namespace dustwick
