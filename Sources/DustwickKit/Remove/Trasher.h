// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Platform/PlatformError.h"
#include "Remove/TrashError.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace dustwick {

// Why `Trasher::trash` did not move an item: the refusal of a protected
// folder, or the platform's error from the move itself, unchanged.
using TrashFailure = std::variant<TrashError, PlatformError>;

} // namespace dustwick

// The one way the application moves an item the user may move into the
// Trash. Nothing is ever deleted. No state; any thread.
namespace dustwick::Trasher {

// Moves the item at `url` (a link itself, not its target) to the Trash of
// the user of `locations` and answers where it now lies, or nothing when the platform
// does not say. A protected folder (see `isProtected`) fails with
// `TrashError::protectedPath` carrying `url` as given, and nothing is touched.
// Any failure of the move is the platform's error, unchanged, with both the
// item and the Trash left as they were. A relative `url` is taken against the
// working folder.
[[nodiscard]] tl::expected<std::optional<std::filesystem::path>, TrashFailure>
trash(const std::filesystem::path& url, const Locations& locations);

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

// The same test on a failure of `trash`; a refusal of a protected folder is
// never a permission denial.
[[nodiscard]] bool isPermissionDenied(const TrashFailure& failure);

// The sentence a user is shown for a failure of `trash`: the platform
// error's description, or for the refusal of a protected folder, which
// carries no text of its own, the generic wording of a failed operation
// with the reason.
[[nodiscard]] std::string localizedDescription(const TrashFailure& failure);

} // namespace dustwick::Trasher
