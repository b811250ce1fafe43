// SPDX-License-Identifier: MIT
#include "Support/StartupItemDaemon.h"

#include "Support/Unprivileged.h"

#include <fstream>

namespace dustwick::test {

namespace fs = std::filesystem;

StartupItemDaemon::StartupItemDaemon(const fs::path& program, const fs::path& socket,
                                     const std::string& dump) {
    const fs::path folder = socket.parent_path();
    const fs::path dumpFile = folder / "served-startup-items.txt";
    const fs::path tool = folder / "sfltool";
    std::ofstream(dumpFile, std::ios::binary) << dump;
    // The daemon passes "dumpbtm"; the stand-in prints the dump whatever it
    // is asked.
    std::ofstream(tool) << "#!/bin/sh\nexec cat '" << dumpFile.string() << "'\n";
    // Without the execute bits the daemon could not run the script as its background tool.
    fs::permissions(tool, fs::perms(0755));
    fs::create_directories(folder / "daemon-applications");

    // The allowed client is this test program's own executable, read through /proc/self/exe, and
    // the unprivileged user's ID is passed as the administrator.
    m_process = std::make_unique<HelperDaemonProcess>(
        program, std::vector<std::string>{
                     "--socket", socket.string(), "--allow-client",
                     fs::read_symlink("/proc/self/exe").string(), "--applications",
                     (folder / "daemon-applications").string(), "--background-tool", tool.string(),
                     "--administrator", std::to_string(unprivilegedUserID)});
    // The result is only stored, for isListening(); the constructor does not throw when the daemon
    // never listens.
    m_isListening = m_process->waitUntilListening(socket);
}

} // namespace dustwick::test
