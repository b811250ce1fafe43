// SPDX-License-Identifier: MIT
#pragma once

#include <istream>
#include <ostream>
#include <string>

// The yes-or-no question a command asks on the terminal before it moves
// anything.
namespace dustwick::cli::Question {

// Whether a line typed in answer says yes: "y" or "yes" in any letter case,
// blanks around it ignored. Anything else, an empty line included, is no.
[[nodiscard]] bool saysYes(const std::string& answer);

// Asks `question` on `err` and reads one line of answer from `input` (none
// when null); true for yes. What was written to `out` goes first.
[[nodiscard]] bool ask(const std::string& question, std::istream* input, std::ostream& out,
                       std::ostream& err);

} // namespace dustwick::cli::Question
