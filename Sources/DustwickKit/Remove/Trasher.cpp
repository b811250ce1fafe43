// SPDX-License-Identifier: MIT
#include "Remove/Trasher.h"

#include "Platform/FileManager.h"
#include "Platform/FilePath.h"
#include "Platform/ItemIdentity.h"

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
    const auto matches = [&](const fs::path& folder) {
        const fs::path written = FilePath::standardized(folder);
        if (resolved == written.native() ||
            resolved == FilePath::resolvingSymlinks(written).native())
            return true;
        return identity && identity == ItemIdentity::of(written);
    };

    for (const std::string_view folder : protectedSystemFolders) {
        if (matches(locations.systemPath(folder)))
            return true;
    }
    const std::string home = FilePath::standardized(locations.home).native();
    for (const std::string_view suffix : protectedHomeFolders) {
        if (matches(home + std::string(suffix)))
            return true;
    }
    return false;
}

tl::expected<std::optional<fs::path>, TrashFailure> trash(const fs::path& url,
                                                          const Locations& locations) {
    // The same absolute, standardized path is tested and moved. Tested and
    // moved as given, "link/.." would be climbed lexically by the test but
    // through the link's target by the move, which could then reach a
    // protected folder the test never saw.
    const fs::path item = FilePath::standardized(againstWorkingFolder(url));
    if (isProtected(item, locations))
        return tl::unexpected(TrashFailure(TrashError::protectedPath(url.native())));
    auto moved = FileManager::trashItem(item, locations.trashFolder());
    if (!moved)
        return tl::unexpected(TrashFailure(std::move(moved.error())));
    return std::move(*moved);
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
    return std::string(protectedMessage);
}

} // namespace dustwick::Trasher
