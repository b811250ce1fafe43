// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The program's error messages: one line on standard error, "dustwick-cli: ",
// the command's name and ": " when a command reports it, then the message.
// A usage error adds a second line that points to the matching --help.
namespace dustwick::cli::Diagnostics {

inline constexpr std::string_view programName = "dustwick-cli";

// Prints `message` as one line of the program's: a failure the command
// reports and goes on after.
void report(std::ostream& err, std::string_view command, std::string_view message);

// Prints the usage error and answers ExitStatus::refused. `command` is empty
// for errors of the program's own arguments.
int usageError(std::ostream& err, std::string_view command, std::string_view message);

// Prints the error (an unknown target, unreadable input) and answers
// ExitStatus::refused.
int refusal(std::ostream& err, std::string_view command, std::string_view message);

// `text` between single quotes, with control characters written as escapes
// ("\n", "\x1b"), so that a hostile file name cannot break the message's one
// line or drive the terminal.
std::string quoted(std::string_view text);

} // namespace dustwick::cli::Diagnostics
