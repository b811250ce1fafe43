// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/Locations.h"
#include "Remove/HelperEndpoint.h"

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace dustwick::cli {

// What the program's environment allows on its standard streams. Decided
// once by main() (from isatty and NO_COLOR), so that commands never look at
// global state and tests can ask for either.
struct Terminal {
    bool colour = false;    // standard output is a terminal and NO_COLOR is not set
    bool progress = false;  // standard error is a terminal
    bool questions = false; // standard input is a terminal: somebody is there to answer
};

// One call of a command.
struct Invocation {
    std::vector<std::string> arguments; // after the command's name, global options removed
    bool json = false;                  // --json: one JSON document on standard output
    Terminal terminal;
    // Where the answer to a question is read (standard input); null gives no
    // answer. Not owned.
    std::istream* input = nullptr;
    // Where the commands look: read from the environment once, by main().
    Locations locations;
    // The helper daemon: the installed one, or (DUSTWICK_HELPER_SOCKET) a
    // test daemon, which serves the test's system root. Whichever it is, the
    // daemon must pass the same checks.
    HelperEndpoint helper;
};

} // namespace dustwick::cli
