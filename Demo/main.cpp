// SPDX-License-Identifier: MIT
// dustwick-demo-mac FOLDER: writes a lived-in Mac into FOLDER: its home
// folder in FOLDER/home, its system root in FOLDER/root, and a dump of its
// startup-item database beside them.
#include "Support/DemoMac.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace dustwick::test;
    if (argc != 2 || std::string_view(argv[1]).empty()) {
        std::cerr << "usage: dustwick-demo-mac FOLDER\n";
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(argv[1]);
        MacTree mac(folder);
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
