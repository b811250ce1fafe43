// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Appearance.h"

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// The window program's command line: `--appearance light|dark` (also
// `--appearance=dark`), `--version` and `--help`, and nothing else. It is
// read before Qt starts, so that the two that only print work without a
// display; Qt gets none of the arguments.
struct ProgramOptions {
    enum class Action {
        run,
        printHelp,
        printVersion,
    };

    Action action = Action::run;
    // The appearance forced on the window; when none, the desktop's
    // preference is followed.
    std::optional<Appearance> appearance = {};

    // The options in `arguments` (the program name left out); on a usage
    // error, one line saying what is wrong.
    static tl::expected<ProgramOptions, std::string>
    parse(const std::vector<std::string>& arguments);

    // What --help prints, for `program` (the name it was started as).
    static std::string help(std::string_view program);

    friend bool operator==(const ProgramOptions&, const ProgramOptions&) = default;
};

} // namespace dustwick
