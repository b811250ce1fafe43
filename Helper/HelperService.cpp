// SPDX-License-Identifier: MIT
#include "Helper/HelperService.h"

#include "Helper/AuditLine.h"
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
#include <unistd.h>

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

// The message of a trash reply for an authority's refusal.
std::string_view refusalMessage(Authorization answer) {
    switch (answer) {
    case Authorization::authorized:
    case Authorization::notAuthorized:
        break;
    case Authorization::dismissed:
        return HelperProtocol::authenticationDismissedMessage;
    case Authorization::noAgent:
        return HelperProtocol::noAuthenticationAgentMessage;
    case Authorization::unanswered:
        return HelperProtocol::noAuthorityMessage;
    }
    return HelperProtocol::notAuthorizedMessage;
}

} // namespace

HelperService::HelperService(HelperServiceConfiguration configuration, AuthorizationSubject caller,
                             gid_t peerGID, int connection)
    : m_configuration(std::move(configuration)), m_caller(caller), m_peerGID(peerGID),
      m_connection(connection) {}

std::optional<std::string_view> HelperService::refusal(std::string_view action) const {
    if (!m_configuration.isAdministrator || !m_configuration.isAdministrator(m_caller.uid))
        return HelperProtocol::notAdministratorMessage;
    // No authority to ask is a refusal like any other: nothing is ever done
    // on the administrator check alone.
    const Authorization answer =
        m_configuration.authorize
            ? m_configuration.authorize(action, m_caller, m_configuration.authorizationTimeLimit)
            : Authorization::unanswered;
    if (answer == Authorization::authorized)
        return std::nullopt;
    return refusalMessage(answer);
}

std::string HelperService::handle(const HelperRequest& request,
                                  const std::function<void(const HelperReply&)>& reply) const {
    switch (request.method) {
    case HelperRequest::Method::version: {
        std::string audit;
        version([&](const std::string& text) {
            audit = AuditLine::version(text);
            reply(HelperReply{text});
        });
        return audit;
    }
    case HelperRequest::Method::trashSystemItems: {
        std::string audit;
        trashSystemItems(request.paths, [&](const Dictionary& messages) {
            audit = AuditLine::trash(request.paths, messages);
            reply(HelperReply{messages});
        });
        return audit;
    }
    case HelperRequest::Method::readBackgroundItems: {
        // As readBackgroundItems, with the reason for a missing dump kept
        // for the audit trail.
        const tl::expected<std::string, std::string> dump = backgroundItems();
        reply(dump ? HelperReply{*dump} : HelperReply{});
        scheduleExit();
        return AuditLine::backgroundItems(
            dump.map([](const std::string& text) { return text.size(); }));
    }
    }
    return {};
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

    // Moving system items is an administrator's power, each time confirmed
    // by the authority; anybody else learns why not and nothing more, before
    // any file is looked at.
    if (const std::optional<std::string_view> refused =
            refusal(AuthorizationActions::trashSystemItems))
        return everyPath(*refused);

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
    return HelperProtocol::partlyHandedOverMessage(failures);
}

void HelperService::readBackgroundItems(
    const std::function<void(const std::optional<std::string>&)>& reply) const {
    tl::expected<std::string, std::string> dump = backgroundItems();
    reply(dump ? std::optional(std::move(*dump)) : std::nullopt);
    scheduleExit();
}

tl::expected<std::string, std::string> HelperService::backgroundItems() const {
    if (const std::optional<std::string_view> refused =
            refusal(AuthorizationActions::readStartupItems))
        return tl::unexpected(std::string(*refused));
    const std::filesystem::path& tool = m_configuration.backgroundTaskTool;
    const std::string toolName = AuditLine::quoted(tool.native());
    // The tool is macOS's; on other systems there is none, and the journal
    // says so rather than leaving a bare failure.
    struct stat status {};
    if (::stat(tool.c_str(), &status) != 0 && errno == ENOENT)
        return tl::unexpected(toolName + " does not exist on this system");
    // The tool gets a time limit of its own, and is stopped as soon as the
    // client goes: a client that gives up must not keep its connection's
    // slot taken by a run nobody waits for.
    const auto limit = m_configuration.backgroundTaskTimeLimit;
    auto result =
        ProcessRunner::run(tool, {"dumpbtm"}, ProcessRunner::Output::capture, limit, m_connection);
    if (!result) {
        switch (result.error()) {
        case ProcessRunner::Failure::notStarted:
            return tl::unexpected(toolName + " could not be started");
        case ProcessRunner::Failure::timedOut:
            return tl::unexpected(toolName + " took longer than " + std::to_string(limit.count()) +
                                  " ms and was stopped");
        case ProcessRunner::Failure::abandoned:
            return tl::unexpected(toolName + " was stopped: the client has gone");
        }
    }
    if (result->exitStatus < 0)
        return tl::unexpected(toolName + " was ended by a signal");
    if (!result->succeeded())
        return tl::unexpected(toolName + " ended with status " +
                              std::to_string(result->exitStatus));
    // Encoding the reply checks the text strictly as UTF-8 (nlohmann refuses
    // anything else) and measures the frame the client would get; a text
    // that fails either is answered as nil.
    const std::optional<std::string> encoded =
        HelperProtocol::encodeReply(HelperReply{result->output});
    if (!encoded)
        return tl::unexpected(toolName + " printed text that is not UTF-8");
    if (encoded->size() > HelperProtocol::maximumReplySize)
        return tl::unexpected(toolName + " printed more than a reply can carry");
    return std::move(result->output);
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
        home = m_configuration.homeDirectory(m_caller.uid);
    // A new account has no Trash yet; one made here is handed to the caller.
    return TrashFolder::openForUser(home.value_or(std::filesystem::path()), m_caller.uid,
                                    m_peerGID);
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
        if (::fchownat(handle.get(), "", m_caller.uid, m_peerGID, AT_EMPTY_PATH) != 0)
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
