// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/CommandRegistry.h"
#include "CLI/Invocation.h"

#include <ostream>
#include <string>
#include <vector>

namespace dustwick::cli {

// The program's own arguments: `[--json] COMMAND [ARGUMENTS]`.
//
// Before the command: "--json", "-h"/"--help" (the program's help on
// standard output, status 0), "--version" (the program's name and version
// on standard output, status 0), "--" (the next argument is the command).
// After the command, up to a "--": "--json" anywhere, and "-h"/"--help",
// which prints the command's help; everything else goes to the command.
// No command, an unknown command or an unknown option before the command
// is a usage error (status 2).
class CommandLine {
public:
    explicit CommandLine(const CommandRegistry& registry) : m_registry(registry) {}

    // Runs the program with `arguments` (without the program's name) and
    // answers its exit status. What main() read from its environment comes
    // in `context`: the terminal, the locations and the helper's socket are
    // kept; its arguments and its JSON flag come from `arguments`.
    int run(const std::vector<std::string>& arguments, Invocation context, std::ostream& out,
            std::ostream& err) const;

    // The program's help text.
    std::string help() const;

private:
    const CommandRegistry& m_registry;
};

} // namespace dustwick::cli
