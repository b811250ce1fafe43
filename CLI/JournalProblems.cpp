// SPDX-License-Identifier: MIT
#include "CLI/JournalProblems.h"

#include "CLI/Diagnostics.h"
#include "CLI/DisplayText.h"

namespace dustwick::cli::JournalProblems {

// Builds the whole line first and then makes it printable, so a control character in the file name
// or reason becomes "?" instead of breaking the line. An empty list prints nothing.
void report(const std::vector<RemovalJournal::Problem>& problems, std::ostream& err,
            std::string_view command) {
    for (const RemovalJournal::Problem& problem : problems)
        Diagnostics::report(
            err, command,
            DisplayText::printable("skipped " + problem.file.native() + ": " + problem.reason));
}

} // namespace dustwick::cli::JournalProblems
