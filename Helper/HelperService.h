// SPDX-License-Identifier: MIT
#pragma once

#include "Helper/AuthorizationSubject.h"
#include "Helper/HelperServiceConfiguration.h"
#include "Platform/TrashFolder.h"
#include "Protocol/HelperReply.h"
#include "Protocol/HelperRequest.h"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace dustwick {

// The daemon's side of one connection: serves the helper's three methods for
// the client whose ids it was made with. One is made per accepted connection;
// it keeps nothing between requests, and several may work at the same time
// on different threads (they share no mutable data).
//
// Every file-system step of a move works relative to open directory
// descriptors: the item's folder is opened without following a symbolic link
// at any of its components, and nothing examined, renamed or re-owned is
// reached through a link; the only path resolved with links followed is the
// calling user's home folder itself.
class HelperService {
public:
    using Dictionary = HelperReply::Dictionary;

    // The most folders `chownTree` holds open at once. A folder nested deeper
    // than this below a moved item is re-owned but not opened: it counts one
    // failure and its contents stay as they are.
    static constexpr std::size_t maximumOpenFolders = 64;

    // `caller`: the client's process and effective user id, and `peerGID`
    // its effective group id, when its connection was accepted. `connection`,
    // when given, is the client's connection (not owned): a tool run for the
    // client is stopped once the client has closed it, since nobody waits for
    // the answer any more.
    HelperService(HelperServiceConfiguration configuration, AuthorizationSubject caller,
                  gid_t peerGID, int connection = -1);

    uid_t peerUID() const { return m_caller.uid; }
    gid_t peerGID() const { return m_peerGID; }

    // Runs `request` and calls `reply` exactly once with its answer (the
    // shape fixed for its method). Answers what was asked and done, in the
    // words of the audit trail (AuditLine), without the client's name.
    std::string handle(const HelperRequest& request,
                       const std::function<void(const HelperReply&)>& reply) const;

    // Replies the interface version, "3". Does not schedule an exit.
    void version(const std::function<void(const std::string&)>& reply) const;

    // Moves each of `paths` into the calling user's Trash and hands it over
    // to that user; replies one entry per path that was not moved cleanly
    // (path exactly as given → message of HelperProtocol, or the reason of a
    // fault of the Trash, `TrashFault::reason`), then schedules an exit. A
    // caller without a Trash gets one (`TrashFolder::openForUser`). A caller
    // who is not an administrator gets "the calling user is not an
    // administrator" for every path and nothing is touched; so does one the
    // authority does not authorize, with the message of its answer (asked
    // only of administrators, so that nobody else is shown a password
    // dialog). A Trash that
    // cannot be had, is a link or is not a folder gives its reason for every
    // path, and nothing is touched either. An item whose folder cannot be
    // opened without following a link gets "cannot open " and the folder.
    // Only a regular file or a directory moves; anything else (a link, a
    // FIFO, a socket, a device node, an entry whose status cannot be read)
    // gets "not a regular file or directory". An item on another volume than
    // the Trash gets that fault's reason. A path given twice is handled
    // twice; its last message stands. An item is renamed into the Trash only
    // under a name that is free at that moment: a rename never replaces an
    // entry.
    void trashSystemItems(const std::vector<std::string>& paths,
                          const std::function<void(const Dictionary&)>& reply) const;

    // Replies everything the background-task tool printed, run as root with
    // the argument "dumpbtm", then schedules an exit. Replies nothing when
    // the caller is not an administrator or not authorized by the authority,
    // the tool does not exist or cannot
    // be started, takes longer than the configuration's time limit, ends
    // with a status other than 0, prints text that is not valid UTF-8 or more
    // than a reply frame can carry, or when the client has gone meanwhile.
    void
    readBackgroundItems(const std::function<void(const std::optional<std::string>&)>& reply) const;

    // The parent folder and name under which `path` may be moved: the path,
    // absolute and with "." and ".." removed, must be a direct child of one of
    // the Library roots, or a direct child of the applications root whose
    // extension is exactly "app". Nothing otherwise (also for a relative
    // path, a path holding a NUL character, or a name "." or ".."). Exact,
    // case-sensitive comparisons.
    std::optional<std::pair<std::string, std::string>>
    allowedParentAndName(std::string_view path) const;

private:
    // The calling user's Trash, made for them when it is missing, and never
    // reached through a link (`TrashFolder::openForUser`).
    tl::expected<TrashFolder, TrashFault> openTrash() const;
    // Hands `name` in `parent`, and everything below it, to the caller;
    // answers the number of entries that could not be re-owned or opened.
    // Hands over only what cannot be reached from outside the moved item:
    // an entry on another device or mount than `name` itself is neither
    // re-owned nor entered, and neither is a non-directory with more than
    // one link (`name` included); each counts as one entry not handed over.
    std::int64_t chownTree(int parent, const std::string& name) const;
    // Moves one path; answers its message, nothing when it moved cleanly.
    std::optional<std::string> trashItem(const TrashFolder& trash, std::string_view path) const;
    // Nothing when the caller is an administrator whom the authority
    // authorizes `action`; otherwise the message that says why not.
    std::optional<std::string_view> refusal(std::string_view action) const;
    // The dump readBackgroundItems replies, or why there is none.
    tl::expected<std::string, std::string> backgroundItems() const;
    void scheduleExit() const;

    HelperServiceConfiguration m_configuration;
    AuthorizationSubject m_caller;
    gid_t m_peerGID;
    int m_connection;
};

} // namespace dustwick
