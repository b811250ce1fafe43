// SPDX-License-Identifier: MIT
#include "CLI/JournalEntry.h"

#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"
#include "Remove/RemovalJournal.h"

#include <utility>

namespace dustwick::cli::JournalEntry {

// The journal's error text passes through printable before it is reported, because it may hold any
// characters. A failure only adds a line on err, and nothing is returned to the caller.
void record(const Locations& locations, std::string what, std::optional<std::string> bundleID,
            std::vector<TrashedItem> items, std::ostream& err, std::string_view command) {
    const auto recorded =
        RemovalJournal(locations).add(std::move(what), std::move(bundleID), std::move(items));
    if (!recorded)
        Diagnostics::report(err, command, DisplayText::printable(recorded.error()));
}

} // namespace dustwick::cli::JournalEntry
