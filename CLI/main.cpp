// SPDX-License-Identifier: MIT
#include "CLI/CommandLine.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "Platform/Locations.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace dustwick::cli;
    try {
        const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
        const Terminal terminal{
            .colour = isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr,
            .progress = isatty(STDERR_FILENO) == 1,
        };
        // The one reading of HOME, DUSTWICK_SYSTEM_ROOT and DUSTWICK_LAUNCHCTL;
        // the commands get the value.
        const auto locations = dustwick::Locations::fromEnvironment();
        const auto registry = CommandRegistry::standard();
        return CommandLine(registry).run(arguments, terminal, locations, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // The library reports failures as values; what arrives here is a
        // resource failure (memory), reported rather than crashed on.
        return Diagnostics::refusal(std::cerr, {}, error.what());
    }
}
