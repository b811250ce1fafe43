// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/RemovalJournal.h"

#include <ostream>
#include <string_view>
#include <vector>

// The lines that tell which files of the removal journal were skipped.
namespace dustwick::cli::JournalProblems {

// Reports each of `problems` on `err` as a line of `command`'s: "skipped
// FILE: REASON".
void report(const std::vector<RemovalJournal::Problem>& problems, std::ostream& err,
            std::string_view command);

} // namespace dustwick::cli::JournalProblems
