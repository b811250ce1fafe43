// SPDX-License-Identifier: MIT
#include "CLI/CommandRegistry.h"

namespace dustwick::cli {

CommandRegistry::CommandRegistry(std::vector<std::unique_ptr<Command>> commands)
    : m_commands(std::move(commands)) {}

// The push order is both the order the help lists the commands and the order find searches them.
CommandRegistry CommandRegistry::standard() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeAppsCommand());
    commands.push_back(makeScanCommand());
    commands.push_back(makeOrphansCommand());
    commands.push_back(makeClaimantsCommand());
    commands.push_back(makeCachesCommand());
    commands.push_back(makeStartupCommand());
    commands.push_back(makeTrashCommand());
    commands.push_back(makeRemoveCommand());
    commands.push_back(makeHistoryCommand());
    commands.push_back(makeRestoreCommand());
    return CommandRegistry(std::move(commands));
}

// A linear search with exact comparison: the first command whose name equals `name`, or null when
// none does.
const Command* CommandRegistry::find(std::string_view name) const {
    for (const auto& command : m_commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

} // namespace dustwick::cli
