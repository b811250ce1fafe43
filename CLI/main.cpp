// SPDX-License-Identifier: MIT
#include "CLI/CommandLine.h"
#include "CLI/CommandRegistry.h"
#include "CLI/DescriptorOutput.h"
#include "CLI/Diagnostics.h"
#include "CLI/ExitStatus.h"
#include "Platform/Locations.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// Standard input, output and error are descriptors 0 to 2 whether or not
// the program was started with them: a closed one is taken by the null
// device, opened for reading only. Otherwise the next file the program
// opens would get that number, and what is meant for standard output would
// be written into it. Writes to the stand-in fail, and so standard output
// closed is output that cannot be written.
void occupyStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, as the lower ones are open.
        if (::open("/dev/null", O_RDONLY) != descriptor)
            std::_Exit(dustwick::cli::ExitStatus::refused);
    }
}

// A reader that went away makes a write fail with EPIPE, reported like any
// other failed write, instead of ending the program in the middle of a
// removal. A handler rather than SIG_IGN, which programs started from here
// would inherit.
void noticeBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace dustwick::cli;
    occupyStandardDescriptors();
    noticeBrokenPipes();
    DescriptorOutput output(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1);
    std::ostream out(&output);
    int status = ExitStatus::success;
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
        status = CommandLine(registry).run(arguments, std::move(context), out, std::cerr);
    } catch (const std::exception& error) {
        // The library reports failures as values; what arrives here is a
        // resource failure (memory), reported rather than crashed on.
        status = Diagnostics::refusal(std::cerr, {}, error.what());
    }
    // An answer that did not arrive is a failure, whatever the command did:
    // said once everything the command started is done.
    out.flush();
    if (const auto failure = output.failure()) {
        Diagnostics::report(std::cerr, {}, "standard output could not be written: " + *failure);
        if (status == ExitStatus::success)
            status = ExitStatus::itemFailed;
    }
    return status;
}
