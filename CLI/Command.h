// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/Invocation.h"

#include <ostream>
#include <string_view>

namespace dustwick::cli {

// One verb of dustwick-cli. A command is a thin adapter: it parses its own
// arguments, makes the one library call it stands for, and prints the answer.
// Commands keep no state; `run` may be called any number of times.
class Command {
public:
    virtual ~Command() = default;

    // The word that selects the command ("apps").
    virtual std::string_view name() const = 0;
    // One line for the program's list of commands.
    virtual std::string_view summary() const = 0;
    // The whole help text: usage line, what the answer is, the options.
    virtual std::string_view help() const = 0;

    // Runs the command with the arguments that follow its name (the global
    // options already taken out). The answer goes to `out`, diagnostics and
    // the progress indicator to `err`. Answers the exit status (ExitStatus).
    virtual int run(const Invocation& invocation, std::ostream& out, std::ostream& err) const = 0;
};

} // namespace dustwick::cli
