// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Remove/TrashedItem.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How the commands that move items keep the removal journal.
namespace dustwick::cli::JournalEntry {

// Records in the journal of `locations` that a removal of `what` moved
// `items` (nothing when there are none). A record that cannot be written
// does not undo the moves or change the command's answer: `command`
// reports it on `err` as a line of its own, and the items can still be
// found in the Trash.
void record(const Locations& locations, std::string what, std::optional<std::string> bundleID,
            std::vector<TrashedItem> items, std::ostream& err, std::string_view command);

} // namespace dustwick::cli::JournalEntry
