// SPDX-License-Identifier: MIT
#pragma once

#include <tl/expected.hpp>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick::cli {

// One option a command accepts: "--all", or "--dump" with a value.
struct OptionSpec {
    std::string_view name; // with its dashes
    bool takesValue = false;
    bool repeatable = false; // may be given more than once ("--except A --except B")
};

// A command's arguments, sorted into options and positional arguments.
struct ParsedArguments {
    // Each option given, with its values in the order given (none for a flag).
    std::map<std::string, std::vector<std::string>, std::less<>> options;
    std::vector<std::string> positionals;

    bool has(std::string_view option) const { return options.contains(option); }
    // The value of an option that takes one; nothing when it was not given.
    std::optional<std::string> value(std::string_view option) const;
    // Every value of an option, in the order given; empty when it was not given.
    std::vector<std::string> values(std::string_view option) const;
};

// Sorts `arguments` by `specs`. An option's value is the next argument or
// follows "=" ("--uid=501"). "-" alone is a positional argument (standard
// input), and "--" ends the options: everything after it is positional, so
// that any file name can be named. Fails with a one-line message for an
// unknown option, a missing value, a value given to a flag, and an option
// that is not repeatable given twice.
tl::expected<ParsedArguments, std::string> parseArguments(const std::vector<std::string>& arguments,
                                                          std::span<const OptionSpec> specs);

// `parseArguments` for a command that takes options only: a positional
// argument fails too, with "unexpected argument 'X'".
tl::expected<ParsedArguments, std::string> parseOptions(const std::vector<std::string>& arguments,
                                                        std::span<const OptionSpec> specs = {});

} // namespace dustwick::cli
