// SPDX-License-Identifier: MIT
#include "Remove/Trasher.h"

#include "Platform/FilePath.h"
#include "Platform/ItemIdentity.h"
#include "Platform/ItemInFolder.h"
#include "Platform/TrashFolder.h"

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace dustwick::Trasher {
namespace {

namespace fs = std::filesystem;

// The protected folders of the system, found under the system root.
constexpr std::array<std::string_view, 5> protectedSystemFolders{"/", "/Applications", "/Library",
                                                                 "/System", "/Users"};
// The protected folders of the home folder, and the home folder itself.
constexpr std::array<std::string_view, 5> protectedHomeFolders{"", "/Library", "/Documents",
                                                               "/Desktop", "/Downloads"};

// A relative path is one the move would resolve against the working folder;
// the protection test must see that same place. When the working folder is
// gone the path stays relative, and then names nothing protected either.
fs::path againstWorkingFolder(const fs::path& url) {
    if (url.is_absolute())
        return url;
    std::error_code error;
    fs::path result = fs::absolute(url, error);
    return error ? url : result;
}

// The wording of a refusal; the platform's generic sentence for a failed
// operation, with the reason a person needs.
constexpr std::string_view protectedMessage =
    "The operation couldn\u2019t be completed: protected folders are never moved.";

// Calls `visit` with each protected folder as written (standardized, links
// not resolved) until it answers true; answers whether one did.
template <typename Visit>
bool anyProtectedFolder(const Locations& locations, const Visit& visit) {
    for (const std::string_view folder : protectedSystemFolders) {
        if (visit(FilePath::standardized(locations.systemPath(folder))))
            return true;
    }
    const std::string home = FilePath::standardized(locations.home).native();
    for (const std::string_view suffix : protectedHomeFolders) {
        if (visit(FilePath::standardized(home + std::string(suffix))))
            return true;
    }
    return false;
}

// Whether the item the open folder holds is a protected folder, or a link to
// one, by identity: whatever path led to the folder, this is what a rename
// relative to it would move.
bool holdsProtectedFolder(const ItemInFolder& item, const Locations& locations) {
    return anyProtectedFolder(locations, [&](const fs::path& folder) {
        const std::optional<ItemIdentity> identity = ItemIdentity::of(folder);
        return identity &&
               (*identity == item.identity() || identity == item.identityThroughLinks());
    });
}

} // namespace

bool isProtected(const fs::path& url, const Locations& locations) {
    const std::string resolved = FilePath::resolvingSymlinks(againstWorkingFolder(url)).native();
    const std::optional<ItemIdentity> identity = ItemIdentity::of(resolved);

    // Each protected folder as written and with its links resolved: the home
    // folder or the system root may lie behind a link, and the resolved URL
    // then equals only the resolved form. And by identity: where a file
    // system ignores letter case or normalisation, "~/desktop" or a
    // decomposed spelling of the home folder names a protected folder that
    // no comparison of spellings finds.
    return anyProtectedFolder(locations, [&](const fs::path& written) {
        if (resolved == written.native() ||
            resolved == FilePath::resolvingSymlinks(written).native())
            return true;
        return identity && identity == ItemIdentity::of(written);
    });
}

tl::expected<TrashedItem, TrashFailure> moveToTrash(const fs::path& url,
                                                    const Locations& locations) {
    // The same absolute, standardized path is tested and moved. Tested and
    // moved as given, "link/.." would be climbed lexically by the test but
    // through the link's target by the move, which could then reach a
    // protected folder the test never saw.
    const fs::path item = FilePath::standardized(againstWorkingFolder(url));
    const auto refused = [&] {
        return tl::unexpected(TrashFailure(TrashError::protectedPath(url.native())));
    };
    if (isProtected(item, locations))
        return refused();

    // The links on the way to the item's folder are resolved here, once, and
    // the folder is then opened without following any: a folder on the path
    // that becomes a link after this point fails the open instead of leading
    // the move elsewhere. From here on the item is reached only through that
    // descriptor, so the item checked below is the item renamed.
    const fs::path folder = FilePath::resolvingSymlinks(FilePath::deletingLastPathComponent(item));
    auto opened = ItemInFolder::open(folder, FilePath::lastPathComponent(item));
    if (!opened)
        return tl::unexpected(TrashFailure(PlatformError::writing(item, opened.error().errnum)));
    // The path was checked above, but what it led to then is not
    // necessarily what the folder holds now.
    if (holdsProtectedFolder(*opened, locations))
        return refused();

    const auto trashFolder = TrashFolder::open(locations.home, TrashFolder::Creation::whenMissing);
    if (!trashFolder)
        return tl::unexpected(
            TrashFailure(TrashError::trashFault(url.native(), trashFolder.error())));
    const auto moved = trashFolder->moveIn(*opened);
    if (!moved) {
        if (std::optional<TrashFault> fault = trashFolder->faultOfMove(moved.error()))
            return tl::unexpected(TrashFailure(TrashError::trashFault(url.native(), *fault)));
        return tl::unexpected(TrashFailure(PlatformError::writing(item, moved.error())));
    }
    // The entry's change time is read again in the Trash: the rename set it.
    const auto entry = ItemInFolder::openAt(trashFolder->descriptor(), *moved);
    return TrashedItem{folder / opened->name(),
                       trashFolder->path() / *moved,
                       opened->identity(),
                       false,
                       std::nullopt,
                       entry ? entry->changeTime() : 0};
}

bool isPermissionDenied(const PlatformError& error) {
    // A loop, not recursion: the chain may be of any depth.
    for (const PlatformError* current = &error; current != nullptr;
         current = current->underlying.get()) {
        if (current->isCocoa(PlatformError::fileWriteNoPermission) || current->isPosix(EPERM) ||
            current->isPosix(EACCES))
            return true;
    }
    return false;
}

bool isPermissionDenied(const TrashFailure& failure) {
    const PlatformError* error = std::get_if<PlatformError>(&failure);
    return error != nullptr && isPermissionDenied(*error);
}

std::string localizedDescription(const TrashFailure& failure) {
    if (const auto* error = std::get_if<PlatformError>(&failure))
        return error->description;
    const auto& refusal = std::get<TrashError>(failure);
    if (refusal.kind == TrashError::Case::trashFault)
        return "\u201C" + FilePath::lastPathComponent(refusal.path) +
               "\u201D couldn\u2019t be moved to the Trash because " + refusal.fault.reason() + ".";
    return std::string(protectedMessage);
}

} // namespace dustwick::Trasher
