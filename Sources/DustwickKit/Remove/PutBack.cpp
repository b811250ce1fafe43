// SPDX-License-Identifier: MIT
#include "Remove/PutBack.h"

#include "Platform/FilePath.h"
#include "Platform/ItemInFolder.h"
#include "Platform/LinkFreeFolder.h"

#include <cerrno>
#include <system_error>

namespace dustwick::PutBack {
namespace {

namespace fs = std::filesystem;
using Result = PutBackItem::Result;

// Folders made again for an item get the user's ordinary rights, as the
// folders the user's programs make.
constexpr mode_t madeFolderMode = 0777;

// Strictly inside: "/home/u/x" is inside "/home/u", while "/home/u" itself and "/home/ux/y" are
// not. The check needs at least one character after the separating slash.
bool isInside(const fs::path& path, const fs::path& folder) {
    const std::string& text = path.native();
    const std::string& prefix = folder.native();
    return text.size() > prefix.size() + 1 && text.starts_with(prefix) &&
           text[prefix.size()] == '/';
}

// The path is wrapped in typographic quotation marks (U+201C and U+201D), not ASCII quotes.
std::string quoted(const fs::path& path) {
    return "\u201C" + path.native() + "\u201D";
}

// Why the folder `folder` of an item's place could not be used.
std::string placeError(const fs::path& folder, int errnum) {
    // ELOOP and ENOENT get sentences for the user; any other errno falls back to the system's own
    // text for it.
    if (errnum == ELOOP)
        return "the way to " + quoted(folder) + " passes a symbolic link, which is never followed";
    if (errnum == ENOENT)
        return "its folder " + quoted(folder) +
               " is gone, and only folders inside the home folder are made again";
    return quoted(folder) + ": " + std::generic_category().message(errnum);
}

PutBackItem putBackOne(const TrashedItem& item, const fs::path& home, bool dryRun) {
    const auto answer = [&](Result result, std::optional<std::string> error = std::nullopt) {
        return PutBackItem{item, result, std::move(error)};
    };
    // Items the daemon moved are never touched here; they are only reported as system items.
    if (item.throughHelper)
        return answer(Result::systemItem);

    // The Trash may lie behind the home folder's link; the identity, not the
    // path, says whether its entry is the item that was removed.
    const auto inTrash = ItemInFolder::open(
        FilePath::resolvingSymlinks(FilePath::deletingLastPathComponent(item.trashedPath)),
        FilePath::lastPathComponent(item.trashedPath));
    // A missing entry, or a Trash folder that is no longer a folder, means the item is gone rather
    // than a failure to put it back.
    if (!inTrash) {
        if (inTrash.error().errnum == ENOENT || inTrash.error().errnum == ENOTDIR)
            return answer(Result::gone);
        return answer(Result::failed, quoted(item.trashedPath) + ": " +
                                          std::generic_category().message(inTrash.error().errnum));
    }
    // Something still sits at the Trash path, but it is not the removed item, so it is left alone
    // and the item counts as gone.
    if (!item.isHeldBy(*inTrash))
        return answer(Result::gone);

    const fs::path folder = FilePath::deletingLastPathComponent(item.path);
    const std::string name = FilePath::lastPathComponent(item.path);
    auto place = LinkFreeFolder::open(folder);
    // Only a missing folder strictly inside the resolved home is made again. A dry run reports
    // wouldPutBack at this point, without making the folder or checking the name.
    if (!place && place.error() == ENOENT && isInside(folder, home)) {
        if (dryRun)
            return answer(Result::wouldPutBack);
        // `openMaking` receives home as the boundary, so no folder at or above home is created.
        place = LinkFreeFolder::openMaking(folder, home, madeFolderMode);
    }
    if (!place)
        return answer(Result::failed, placeError(folder, place.error()));
    const auto taken = place->holds(name);
    if (!taken)
        return answer(Result::failed, placeError(folder, taken.error()));
    // An item already at the original place is never replaced; the user gets placeTaken instead.
    if (*taken)
        return answer(Result::placeTaken, "another item is at " + quoted(item.path));
    if (dryRun)
        return answer(Result::wouldPutBack);
    // The place may be taken between the look above and this rename, which
    // then refuses instead of replacing.
    const auto moved = place->moveIn(*inTrash, name);
    // EEXIST here means the place was taken after the `holds` check above, so it reports
    // placeTaken just as that check would have.
    if (!moved && moved.error() == EEXIST)
        return answer(Result::placeTaken, "another item is at " + quoted(item.path));
    if (!moved)
        return answer(Result::failed,
                      quoted(item.path) + ": " + std::generic_category().message(moved.error()));
    return answer(Result::putBack);
}

} // namespace

PutBackOutcome putBack(const RemovalRecord& record, const Locations& locations, bool dryRun) {
    // Home is resolved once for all items, because `isInside` compares text and would miss a home
    // reached through a symbolic link.
    const fs::path home = FilePath::resolvingSymlinks(locations.home);
    PutBackOutcome outcome{record.id, dryRun, {}, {}};
    for (const TrashedItem& item : record.items) {
        PutBackItem result = putBackOne(item, home, dryRun);
        // An unloaded launch agent is listed only when its item was really put back, so the caller
        // can tell the user it stays unloaded until the next login (see `agentNote`).
        if (result.isPutBack() && item.unloadedAgent)
            outcome.agentsNotReloaded.push_back(*item.unloadedAgent);
        outcome.items.push_back(std::move(result));
    }
    return outcome;
}

std::string agentNote(std::string_view label) {
    return "The launch agent " + std::string(label) +
           " is not loaded again; it starts when you next log in.";
}

} // namespace dustwick::PutBack
