// SPDX-License-Identifier: MIT
#pragma once

#include "CLI/Command.h"

#include <memory>
#include <string_view>
#include <vector>

namespace dustwick::cli {

// The commands of the program, in the order its help lists them.
class CommandRegistry {
public:
    explicit CommandRegistry(std::vector<std::unique_ptr<Command>> commands);

    // The product's commands.
    static CommandRegistry standard();

    // The command called `name`, or null.
    const Command* find(std::string_view name) const;
    const std::vector<std::unique_ptr<Command>>& commands() const { return m_commands; }

private:
    std::vector<std::unique_ptr<Command>> m_commands;
};

// One factory per command; each lives in the command's own file.
std::unique_ptr<Command> makeAppsCommand();
std::unique_ptr<Command> makeScanCommand();
std::unique_ptr<Command> makeOrphansCommand();
std::unique_ptr<Command> makeClaimantsCommand();
std::unique_ptr<Command> makeCachesCommand();
std::unique_ptr<Command> makeStartupCommand();
std::unique_ptr<Command> makeTrashCommand();
std::unique_ptr<Command> makeRemoveCommand();
std::unique_ptr<Command> makeHistoryCommand();
std::unique_ptr<Command> makeRestoreCommand();

} // namespace dustwick::cli
