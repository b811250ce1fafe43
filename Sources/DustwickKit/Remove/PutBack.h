// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Remove/PutBackOutcome.h"
#include "Remove/RemovalRecord.h"

#include <string>
#include <string_view>

// Undoing a removal: the items of its record moved from the Trash back to
// their places, by the user's rights, each only when that is sure to put
// back what was removed and to harm nothing. Stateless and synchronous; any
// thread.
namespace dustwick::PutBack {

// Puts back each item of `record`, in order, for the user of `locations`;
// with `dryRun` nothing moves and each item that would be put back is
// `wouldPutBack`. An item is
// - `systemItem` when the helper moved it: putting it back would write into
//   folders only the system may write; it is listed, never touched;
// - `gone` unless the Trash still holds it: the entry at its Trash path (the
//   Trash's folder found through its links) with its recorded identity, so
//   another item put there under its name is never taken for it;
// - `placeTaken` when anything, a link included, is at its place: it is
//   never replaced;
// - `failed` when its place's folder cannot be reached without following a
//   link (a link on the way is never followed), when that folder is gone
//   and lies outside the home folder, or when the move itself fails;
// - else moved back: renamed from the open Trash folder into the open
//   folder of its place, never replacing an entry. A missing folder of its
//   place inside the home folder (the home folder's own links resolved) is
//   made first, with the user's rights and umask, and never through a link.
// A launch agent that was unloaded when its file moved is not loaded again;
// its label is in `agentsNotReloaded` when its file is back (or would be).
[[nodiscard]] PutBackOutcome putBack(const RemovalRecord& record, const Locations& locations,
                                     bool dryRun);

// The sentence that a launch agent put back stays unloaded until the user
// logs in again.
[[nodiscard]] std::string agentNote(std::string_view label);

} // namespace dustwick::PutBack
