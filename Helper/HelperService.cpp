// SPDX-License-Identifier: MIT
#include "Helper/HelperService.h"

#include "Platform/FileDescriptor.h"
#include "Platform/FilePath.h"
#include "Platform/ItemInFolder.h"
#include "Platform/ProcessRunner.h"
#include "Protocol/HelperProtocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dustwick {

namespace {

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool isDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Where an entry lies: its file system and, when the kernel reports it, its
// mount. A bind mount of a folder from the same file system shares the
// device but not the mount.
struct Placement {
    std::uint32_t deviceMajor = 0;
    std::uint32_t deviceMinor = 0;
    std::uint64_t mount = 0; // 0: not reported (kernels before 5.8)

    friend bool operator==(const Placement&, const Placement&) = default;
};

Placement placementOf(const struct statx& status) {
    return {status.stx_dev_major, status.stx_dev_minor,
            (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0};
}

} // namespace

HelperService::HelperService(HelperServiceConfiguration configuration, uid_t peerUID, gid_t peerGID)
    : m_configuration(std::move(configuration)), m_peerUID(peerUID), m_peerGID(peerGID) {}

void HelperService::handle(const HelperRequest& request,
                           const std::function<void(const HelperReply&)>& reply) const {
    switch (request.method) {
    case HelperRequest::Method::version:
        version([&](const std::string& text) { reply(HelperReply{text}); });
        return;
    case HelperRequest::Method::trashSystemItems:
        trashSystemItems(request.paths,
                         [&](const Dictionary& messages) { reply(HelperReply{messages}); });
        return;
    case HelperRequest::Method::readBackgroundItems:
        readBackgroundItems([&](const std::optional<std::string>& text) {
            reply(text ? HelperReply{*text} : HelperReply{});
        });
        return;
    }
}

void HelperService::version(const std::function<void(const std::string&)>& reply) const {
    reply(std::string(HelperConstants::version));
}

void HelperService::trashSystemItems(const std::vector<std::string>& paths,
                                     const std::function<void(const Dictionary&)>& reply) const {
    Dictionary messages;
    const auto everyPath = [&](std::string_view message) {
        for (const auto& path : paths)
            messages.insert_or_assign(path, std::string(message));
        reply(messages);
        scheduleExit();
    };

    // Moving system items is an administrator's power; anybody else learns
    // that and nothing more, before any file is looked at.
    if (!m_configuration.isAdministrator || !m_configuration.isAdministrator(m_peerUID))
        return everyPath(HelperProtocol::notAdministratorMessage);

    const auto trash = openTrash();
    if (!trash)
        return everyPath(trash.error().reason());

    for (const auto& path : paths) {
        if (std::optional<std::string> message = trashItem(*trash, path))
            messages.insert_or_assign(path, std::move(*message));
    }
    reply(messages);
    scheduleExit();
}

std::optional<std::string> HelperService::trashItem(const TrashFolder& trash,
                                                    std::string_view path) const {
    const auto allowed = allowedParentAndName(path);
    if (!allowed)
        return std::string(HelperProtocol::outsideAllowedLocationsMessage);
    const auto& [parent, name] = *allowed;

    // The parent is opened without following a link at any step: a link put
    // in place of an allowed folder, or of any folder above it, is not
    // followed. The item is examined and renamed relative to that folder.
    const auto item = ItemInFolder::open(parent, name);
    if (!item && item.error().step == ItemInFolder::OpenError::Step::folder)
        return std::string(HelperProtocol::cannotOpenPrefix) + parent;

    // Only files and folders move. A link would move itself, not what it
    // names; a FIFO, socket or device node is no application's file, and a
    // device node handed over would hand the caller the device.
    if (!item || !(item->isRegularFile() || item->isDirectory()))
        return std::string(HelperProtocol::notRegularFileOrDirectoryMessage);

    // The rename claims a free name and never replaces anything: an entry
    // that appears in the Trash meanwhile is never lost.
    const auto moved = trash.moveIn(*item);
    if (!moved) {
        if (const std::optional<TrashFault> fault = trash.faultOfMove(moved.error()))
            return fault->reason();
        return std::string(std::strerror(moved.error()));
    }
    const std::int64_t failures = chownTree(trash.descriptor(), *moved);
    if (failures == 0)
        return std::nullopt;
    return std::string(HelperProtocol::partlyHandedOverPrefix) + std::to_string(failures) +
           std::string(HelperProtocol::partlyHandedOverSuffix);
}

void HelperService::readBackgroundItems(
    const std::function<void(const std::optional<std::string>&)>& reply) const {
    std::optional<std::string> text;
    if (m_configuration.isAdministrator && m_configuration.isAdministrator(m_peerUID)) {
        const auto result = ProcessRunner::run(m_configuration.backgroundTaskTool, {"dumpbtm"},
                                               ProcessRunner::Output::capture);
        if (result && result->succeeded()) {
            // Encoding the reply checks the text strictly as UTF-8 (nlohmann
            // refuses anything else) and measures the frame the client would
            // get; a text that fails either is answered as nil.
            const std::optional<std::string> encoded =
                HelperProtocol::encodeReply(HelperReply{result->output});
            if (encoded && encoded->size() <= HelperProtocol::maximumReplySize)
                text = result->output;
        }
    }
    reply(text);
    scheduleExit();
}

std::optional<std::pair<std::string, std::string>>
HelperService::allowedParentAndName(std::string_view path) const {
    // A relative path would be resolved against the daemon's working folder,
    // which is no business of the caller's; a NUL would cut the path short at
    // the system call.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path standardized = FilePath::standardized(std::string(path));
    std::string name = FilePath::lastPathComponent(standardized);
    if (name.empty() || name == "/" || name == "." || name == "..")
        return std::nullopt;
    std::string parent = FilePath::deletingLastPathComponent(standardized).native();

    if (parent == m_configuration.applicationsRoot) {
        if (FilePath::pathExtension(standardized) != "app")
            return std::nullopt;
        return std::pair{std::move(parent), std::move(name)};
    }
    const auto& roots = m_configuration.libraryRoots;
    if (std::find(roots.begin(), roots.end(), parent) == roots.end())
        return std::nullopt;
    return std::pair{std::move(parent), std::move(name)};
}

tl::expected<TrashFolder, TrashFault> HelperService::openTrash() const {
    std::optional<std::filesystem::path> home;
    if (m_configuration.homeDirectory)
        home = m_configuration.homeDirectory(m_peerUID);
    // Never created here: made by root, the Trash would be root's.
    return TrashFolder::open(home.value_or(std::filesystem::path()), TrashFolder::Creation::never);
}

std::int64_t HelperService::chownTree(int parent, const std::string& name) const {
    // Walked with an explicit stack of open folders instead of recursion, so
    // that a deep tree neither exhausts the thread's stack nor the process's
    // descriptors: at most `maximumOpenFolders` folders are open at once.
    std::int64_t failures = 0;
    std::vector<DIR*> openFolders;
    openFolders.reserve(maximumOpenFolders); // push_back below never allocates
    std::optional<Placement> itemPlacement;  // the moved item's, from the first visit

    const auto visit = [&](int folder, const char* entry) {
        // One O_PATH descriptor names the entry for examining, re-owning and
        // entering it: a link is the link itself, never its target; nothing
        // is really opened (a FIFO cannot stall the walk); and what was
        // examined is what gets re-owned, even when the name is replaced in
        // between.
        const FileDescriptor handle(::openat(folder, entry, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct statx status {};
        if (!handle.isValid() || ::statx(handle.get(), "", AT_EMPTY_PATH,
                                         STATX_TYPE | STATX_NLINK | STATX_MNT_ID, &status) != 0) {
            ++failures;
            return;
        }
        const Placement placement = placementOf(status);
        if (!itemPlacement)
            itemPlacement = placement;
        // Only what nothing outside the moved item reaches is handed over.
        // Another mount (a file system mounted inside, a folder bound in from
        // elsewhere) is neither re-owned nor entered; a file with more names
        // than one may have them anywhere, and re-owning it would hand over
        // each of them. Nor is anything but files, folders and links: a
        // device node handed over would hand the caller the device.
        const bool isFolder = S_ISDIR(status.stx_mode);
        const bool isHandedOverKind =
            isFolder || S_ISREG(status.stx_mode) || S_ISLNK(status.stx_mode);
        if (placement != *itemPlacement || !isHandedOverKind ||
            (!isFolder && status.stx_nlink > 1)) {
            ++failures;
            return;
        }
        if (::fchownat(handle.get(), "", m_peerUID, m_peerGID, AT_EMPTY_PATH) != 0)
            ++failures;
        if (!isFolder)
            return;
        if (openFolders.size() >= maximumOpenFolders) {
            ++failures;
            return;
        }
        // "." of the examined folder: the very folder just re-owned.
        const int descriptor = ::openat(handle.get(), ".", directoryFlags);
        if (descriptor < 0) {
            ++failures;
            return;
        }
        DIR* stream = ::fdopendir(descriptor);
        if (stream == nullptr) {
            ::close(descriptor);
            ++failures;
            return;
        }
        openFolders.push_back(stream);
    };

    visit(parent, name.c_str());
    while (!openFolders.empty()) {
        DIR* stream = openFolders.back();
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) {
            // A listing that broke off leaves the rest of the folder as it
            // was: one failure for the folder.
            if (errno != 0)
                ++failures;
            ::closedir(stream);
            openFolders.pop_back();
            continue;
        }
        if (!isDotOrDotDot(entry->d_name))
            visit(::dirfd(stream), entry->d_name);
    }
    return failures;
}

void HelperService::scheduleExit() const {
    if (m_configuration.scheduleExit)
        m_configuration.scheduleExit();
}

} // namespace dustwick
