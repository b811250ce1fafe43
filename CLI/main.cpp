// SPDX-License-Identifier: MIT
#include "CLI/CommandLine.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"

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
        const auto registry = CommandRegistry::standard();
        return CommandLine(registry).run(arguments, terminal, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // The library reports failures as values; what arrives here is a
        // resource failure (memory), reported rather than crashed on.
        return Diagnostics::refusal(std::cerr, {}, error.what());
    }
}
