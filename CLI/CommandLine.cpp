// SPDX-License-Identifier: MIT
#include "CLI/CommandLine.h"

#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"

#include <algorithm>

namespace dustwick::cli {

namespace {

// Only these exact spellings count; "-help" or "--HELP" is not help.
bool isHelpOption(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

} // namespace

// Pads every name to the longest one plus two spaces: with "apps" and "claimants" (9 characters),
// "apps" is followed by 7 spaces before its summary.
std::string CommandLine::help() const {
    std::size_t nameWidth = 0;
    for (const auto& command : m_registry.commands())
        nameWidth = std::max(nameWidth, command->name().size());

    std::string text = "Usage: dustwick-cli [--json] COMMAND [ARGUMENTS]\n"
                       "\n"
                       "Dustwick's answers in a terminal: the same library calls as the\n"
                       "application, so the two never disagree. Nothing is ever deleted: trash\n"
                       "and remove move items to the Trash.\n"
                       "\n"
                       "Commands:\n";
    for (const auto& command : m_registry.commands()) {
        text += "  ";
        text += command->name();
        text.append(nameWidth - command->name().size() + 2, ' ');
        text += command->summary();
        text += '\n';
    }
    text += "\n"
            "Options:\n"
            "  --json      print one JSON document on standard output; a path that is\n"
            "              not UTF-8 also gives its bytes in base64 (\"pathBytes\")\n"
            "  -h, --help  show this help; after a command, the command's help\n"
            "  --version   print the program's version\n"
            "\n"
            "Exit status: 0 success; 1 at least one item failed (trash, remove), a\n"
            "permission is needed (remove) or standard output could not be written;\n"
            "2 usage error, unknown target, unreadable input or a refused removal.\n"
            "\n"
            "Environment: HOME is the home folder; DUSTWICK_SYSTEM_ROOT (an absolute\n"
            "folder, default /) is where /Applications, /Library and the other system\n"
            "locations are found; NO_COLOR turns colour off. For tests and the demo,\n"
            "DUSTWICK_LAUNCHCTL and DUSTWICK_SFLTOOL (absolute paths) stand in for\n"
            "/bin/launchctl and /usr/bin/sfltool, and DUSTWICK_HELPER_SOCKET (an absolute\n"
            "path) for the helper's socket; that helper serves DUSTWICK_SYSTEM_ROOT, the\n"
            "installed one only /.\n";
    return text;
}

// Works in two passes: the program's options up to the command's name, then the command's
// arguments, from which --json and help are taken out until a "--" is seen.
int CommandLine::run(const std::vector<std::string>& arguments, Invocation context,
                     std::ostream& out, std::ostream& err) const {
    Invocation invocation = std::move(context);
    // The arguments and the JSON flag are cleared, so only `arguments` decides them, whatever
    // `context` held.
    invocation.arguments.clear();
    invocation.json = false;

    std::size_t index = 0;
    const Command* command = nullptr;
    for (; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--json") {
            invocation.json = true;
        } else if (isHelpOption(argument)) {
            out << help();
            return ExitStatus::success;
        } else if (argument == "--version") {
            out << "dustwick-cli " DUSTWICK_VERSION "\n";
            return ExitStatus::success;
        } else if (argument == "--" || !argument.starts_with('-')) {
            // A trailing "--" leaves command null, which ends in "missing command".
            if (argument == "--" && ++index == arguments.size())
                break;
            const std::string& name = arguments[index];
            command = m_registry.find(name);
            if (!command)
                return Diagnostics::usageError(err, {},
                                               "unknown command " + Diagnostics::quoted(name));
            // Steps past the command's name, so the second loop starts at its first argument.
            ++index;
            break;
        } else {
            return Diagnostics::usageError(err, {},
                                           "unknown option " + Diagnostics::quoted(argument));
        }
    }
    if (!command)
        return Diagnostics::usageError(err, {}, "missing command");

    bool optionsEnded = false;
    for (; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Before a "--", --json after the command is consumed and never reaches the command.
        if (!optionsEnded && argument == "--json") {
            invocation.json = true;
            continue;
        }
        if (!optionsEnded && isHelpOption(argument)) {
            out << command->help();
            return ExitStatus::success;
        }
        // The "--" itself is still passed on, so the command's own parser also sees where its
        // options end.
        if (argument == "--")
            optionsEnded = true;
        invocation.arguments.push_back(argument);
    }
    return command->run(invocation, out, err);
}

} // namespace dustwick::cli
