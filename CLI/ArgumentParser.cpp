// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"

#include "CLI/Diagnostics.h"

#include <algorithm>

namespace dustwick::cli {

// Returns the first value only, so later values of a repeatable option are ignored. A flag that
// was given has an empty list, so has() is true while this returns nothing.
std::optional<std::string> ParsedArguments::value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

// Returns a copy of the values, or an empty vector when the option was not given.
std::vector<std::string> ParsedArguments::values(std::string_view option) const {
    const auto found = options.find(option);
    return found == options.end() ? std::vector<std::string>() : found->second;
}

tl::expected<ParsedArguments, std::string> parseArguments(const std::vector<std::string>& arguments,
                                                          std::span<const OptionSpec> specs) {
    using Diagnostics::quoted;
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Once "--" has been seen, everything is positional. For example, ["--", "--all"] yields
        // the positional "--all". A single-dash word such as "-x" is looked up as an option named
        // "-x".
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            parsed.positionals.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The name runs up to "=", or is the whole argument when there is none. For example,
        // "--uid=501" gives the name "--uid".
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto spec =
            std::find_if(specs.begin(), specs.end(),
                         [&](const OptionSpec& candidate) { return candidate.name == name; });
        if (spec == specs.end())
            return tl::unexpected("unknown option " + quoted(name));
        // Checked before the entry is created, so the second occurrence of an option that is not
        // repeatable fails. Repeatable options append their values instead.
        if (parsed.has(name) && !spec->repeatable)
            return tl::unexpected("option " + quoted(name) + " given twice");
        // operator[] creates the entry, so a flag is recorded with an empty list. That entry is
        // what has() reports.
        auto& values = parsed.options[name];
        // A separate value is taken from the next argument whatever it looks like. For example,
        // "--dump --all" gives "--dump" the value "--all".
        if (spec->takesValue) {
            if (equals != std::string::npos)
                values.push_back(argument.substr(equals + 1));
            else if (index + 1 < arguments.size())
                values.push_back(arguments[++index]);
            else
                return tl::unexpected("option " + quoted(name) + " needs a value");
        } else if (equals != std::string::npos) {
            // A flag written with "=", such as "--all=1", is rejected rather than silently
            // dropping the value.
            return tl::unexpected("option " + quoted(name) + " takes no value");
        }
    }
    return parsed;
}

tl::expected<ParsedArguments, std::string> parseOptions(const std::vector<std::string>& arguments,
                                                        std::span<const OptionSpec> specs) {
    // Parse errors pass through unchanged. Positionals are checked only after a successful parse,
    // and only the first one is named in the message.
    auto parsed = parseArguments(arguments, specs);
    if (parsed && !parsed->positionals.empty())
        return tl::unexpected("unexpected argument " +
                              Diagnostics::quoted(parsed->positionals.front()));
    return parsed;
}

} // namespace dustwick::cli
