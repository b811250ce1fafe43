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
        Invocation context;
        context.terminal = {
            .colour = isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr,
            .progress = isatty(STDERR_FILENO) == 1,
            .questions = isatty(STDIN_FILENO) == 1,
        };
        context.input = &std::cin;
        // The one reading of HOME, DUSTWICK_SYSTEM_ROOT, DUSTWICK_LAUNCHCTL
        // and DUSTWICK_SFLTOOL; the commands get the value.
        context.locations = dustwick::Locations::fromEnvironment();
        // Another socket lets tests reach a daemon of their own, which serves
        // the test's system root; like DUSTWICK_SYSTEM_ROOT, only an absolute
        // path counts. Otherwise it is the installed daemon, serving "/".
        if (const char* socket = std::getenv("DUSTWICK_HELPER_SOCKET"); socket && socket[0] == '/')
            context.helper = dustwick::HelperEndpoint::at(socket, context.locations.systemRoot);
        else
            context.helper = dustwick::HelperEndpoint::installed();
        const auto registry = CommandRegistry::standard();
        return CommandLine(registry).run(arguments, std::move(context), std::cout, std::cerr);
    } catch (const std::exception& error) {
        // The library reports failures as values; what arrives here is a
        // resource failure (memory), reported rather than crashed on.
        return Diagnostics::refusal(std::cerr, {}, error.what());
    }
}
