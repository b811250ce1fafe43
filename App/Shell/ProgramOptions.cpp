// SPDX-License-Identifier: MIT
#include "App/Shell/ProgramOptions.h"

namespace dustwick {

namespace {

// Matched both whole ("--appearance dark") and as a prefix before '=' ("--appearance=dark").
constexpr std::string_view appearanceOption = "--appearance";

tl::expected<Appearance, std::string> appearanceFrom(std::string_view value) {
    if (const std::optional<Appearance> appearance = appearanceNamed(value))
        return *appearance;
    // Any value appearanceNamed does not accept is quoted back in the error.
    return tl::make_unexpected("--appearance takes light or dark, not \"" + std::string(value) +
                               "\"");
}

} // namespace

tl::expected<ProgramOptions, std::string>
ProgramOptions::parse(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    // Arguments are read left to right; the first error is returned at once and later arguments
    // are not looked at.
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // Help is set whatever came before, so "--version --help" also prints help.
        if (argument == "--help") {
            options.action = Action::printHelp;
        } else if (argument == "--version") {
            // Help wins over version, whatever their order.
            if (options.action != Action::printHelp)
                options.action = Action::printVersion;
        } else if (argument == appearanceOption) {
            // The option was the last argument, so it has no value to take.
            if (index + 1 == arguments.size())
                return tl::make_unexpected("--appearance needs a value: light or dark");
            // The pre-increment takes the value, so the loop skips it: for ["--appearance",
            // "dark"] the index goes 0 to 1, then the loop ends at 2.
            const auto appearance = appearanceFrom(arguments[++index]);
            if (!appearance)
                return tl::make_unexpected(appearance.error());
            // A later --appearance overrides an earlier one.
            options.appearance = *appearance;
        } else if (argument.starts_with(appearanceOption) &&
                   argument.substr(appearanceOption.size()).starts_with('=')) {
            // The option name is 12 characters long, so "--appearance=dark" leaves "dark" from
            // index 13; "--appearance=" leaves an empty value, which is an error.
            const auto appearance = appearanceFrom(argument.substr(appearanceOption.size() + 1));
            if (!appearance)
                return tl::make_unexpected(appearance.error());
            options.appearance = *appearance;
        } else {
            // Anything else, "--appearancex" included, is an error.
            return tl::make_unexpected("unknown option \"" + std::string(argument) + "\"");
        }
    }
    // No arguments give the run action and no forced appearance.
    return options;
}

std::string ProgramOptions::help(std::string_view program) {
    const std::string name(program);
    // The program name opens both usage lines.
    return "Usage: " + name + " [--appearance light|dark]\n" + "       " + name +
           " --version | --help\n"
           "\n"
           "Removes applications together with what they leave behind, and tidies\n"
           "orphaned leftovers, developer caches and stale startup items.\n"
           "\n"
           "  --appearance light|dark  draw the window light or dark, whatever the\n"
           "                           desktop prefers\n"
           "  --version                print the version and exit\n"
           "  --help                   print this help and exit\n";
}

} // namespace dustwick
