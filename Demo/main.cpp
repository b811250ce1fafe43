// SPDX-License-Identifier: MIT
// dustwick-demo-mac FOLDER: writes a lived-in Mac into FOLDER: its home
// folder in FOLDER/home, its system root in FOLDER/root, and a dump of its
// startup-item database beside them.
//
// dustwick-demo-mac --run-application FOLDER: becomes the demo Mac's running
// application (written into FOLDER before): the program replaces itself with
// a stand-in placed in the application's bundle, which runs until it is
// killed, so that the window shows the application running.
#include "Support/DemoMac.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

constexpr const char* usage = "usage: dustwick-demo-mac [--run-application] FOLDER\n";

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace dustwick::test;
    const bool runsApplication = argc == 3 && std::string_view(argv[1]) == "--run-application";
    if ((argc != 2 && !runsApplication) || std::string_view(argv[argc - 1]).empty() ||
        std::string_view(argv[argc - 1]).starts_with('-')) {
        std::cerr << usage;
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(argv[argc - 1]);
        MacTree mac(folder);
        if (runsApplication) {
            const std::string executable = DemoMac::placeRunningApplication(mac).string();
            ::execl(executable.c_str(), executable.c_str(), "infinity", nullptr);
            std::cerr << "dustwick-demo-mac: cannot run " << executable << ": "
                      << std::strerror(errno) << '\n';
            return 1;
        }
        DemoMac::write(mac);
        std::cout << "home folder          " << mac.home().string() << '\n'
                  << "system root          " << mac.systemRoot().string() << '\n'
                  << "startup-item dump    " << DemoMac::dumpPath(mac).string() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "dustwick-demo-mac: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
