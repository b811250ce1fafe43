// SPDX-License-Identifier: MIT
#include "CLI/CommandLine.h"
#include "CLI/CommandRegistry.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "Scan/LaunchAgents.h"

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
        // A stand-in launchctl keeps tests and the demo away from the real
        // launchd; like DUSTWICK_SYSTEM_ROOT, only an absolute path counts.
        std::filesystem::path launchctlTool = dustwick::LaunchAgents::launchctlPath;
        if (const char* tool = std::getenv("DUSTWICK_LAUNCHCTL"); tool && tool[0] == '/')
            launchctlTool = tool;
        const auto registry = CommandRegistry::standard();
        return CommandLine(registry).run(arguments, terminal, launchctlTool, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // The library reports failures as values; what arrives here is a
        // resource failure (memory), reported rather than crashed on.
        return Diagnostics::refusal(std::cerr, {}, error.what());
    }
}
