// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Platform/PlatformError.h"
#include "Remove/TrashError.h"
#include "Remove/TrashedItem.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>
#include <variant>

namespace dustwick {

// Why `Trasher::moveToTrash` did not move an item: its own refusal (a protected
// folder, a Trash that cannot take the item), or the platform's error from
// the move itself, unchanged.
using TrashFailure = std::variant<TrashError, PlatformError>;

} // namespace dustwick

// The one way the application moves an item the user may move into the
// Trash. Nothing is ever deleted. No state; any thread.
namespace dustwick::Trasher {

// Moves the item at `url` (a link itself, not its target) to the Trash of
// the user of `locations` (`TrashFolder`: created when missing, never
// reached through a link) and answers what a removal records of the move:
// the item's real place (its folder's path with the links resolved, and its
// name), its path in the Trash, and the identity and change time of the
// entry that moved. A relative `url` is taken against the working
// folder, and its "." and ".." are removed before anything is read.
//
// The item that is checked is the item that moves: the links on the way to
// its folder are resolved once, that folder is then opened without following
// any link, and the item is examined and renamed relative to the open
// folder, so a folder on the path replaced by a link in the meantime makes
// the move fail instead of reaching elsewhere.
//
// Fails, with the item and the Trash left as they were:
// - `TrashError::protectedPath` carrying `url` as given, for a protected
//   folder (see `isProtected`), whether the path names it or the open folder
//   holds it by identity; nothing is touched, not even the Trash;
// - `TrashError::trashFault` carrying `url` as given, when the Trash is the
//   cause: no home folder, a Trash that is a link or not a folder or cannot
//   be opened, a Trash the user may not write, or an item on another volume;
// - otherwise the platform's writing error for the item (a missing item is
//   Cocoa 4, a refusal 513 over EACCES or EPERM).
[[nodiscard]] tl::expected<TrashedItem, TrashFailure> moveToTrash(const std::filesystem::path& url,
                                                                  const Locations& locations);

// Whether `url` names one of the folders that are never moved: the system
// root's "/", "/Applications", "/Library", "/System" and "/Users", the home
// folder, and its "Library", "Documents", "Desktop" and "Downloads" (system
// root and home folder those of `locations`). The URL
// is compared with its "." and ".." removed and every link on its path
// resolved; each protected folder is compared both as written and with its
// own links resolved, so a home folder reached through a link is protected
// as well, and by identity (device and inode), so that no other spelling of
// a protected folder escapes on a file system that ignores letter case or
// normalisation. Only the folders themselves are protected, not what they
// hold.
// Reads the file system (the links) on every call.
[[nodiscard]] bool isProtected(const std::filesystem::path& url, const Locations& locations);

// Whether `error`, or any error below it in its chain of underlying errors,
// is a refused permission: Cocoa 513 (no permission to write) or POSIX EPERM
// (1) or EACCES (13). The chain is followed to its end.
[[nodiscard]] bool isPermissionDenied(const PlatformError& error);

// The same test on a failure of `moveToTrash`; its own refusals (a protected
// folder, a fault of the Trash) are never permission denials.
[[nodiscard]] bool isPermissionDenied(const TrashFailure& failure);

// The sentence a user is shown for a failure of `moveToTrash`: the platform
// error's description; for the refusal of a protected folder, which carries
// no text of its own, the generic wording of a failed operation with the
// reason; for a fault of the Trash, "“NAME” couldn’t be moved to the Trash
// because " and the fault's reason (`TrashFault::reason`, which names the
// Trash).
[[nodiscard]] std::string localizedDescription(const TrashFailure& failure);

} // namespace dustwick::Trasher
