// SPDX-License-Identifier: MIT
#pragma once

#include "Support/HelperDaemonProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace dustwick::test {

// The helper daemon's test variant serving `dump` as the startup-item
// database, for the screens that read it: a stand-in for sfltool that prints
// the dump, the dump and an empty applications folder are written beside
// `socket`. It serves this very program, and only while the program acts as
// the unprivileged user (UnprivilegedClient), whom it counts as an
// administrator; it ends about a second after it has answered a read. The
// client trusts it only as root's, so it is of use only when this process
// runs as root. Stopped when destroyed.
class StartupItemDaemon {
public:
    // `program` is the daemon's test variant; the folder of `socket` must be
    // root's and closed to others' writes.
    StartupItemDaemon(const std::filesystem::path& program, const std::filesystem::path& socket,
                      const std::string& dump);

    // Whether it answers connections on its socket (waits a while for it).
    bool isListening() const { return m_isListening; }

private:
    std::unique_ptr<HelperDaemonProcess> m_process;
    bool m_isListening = false;
};

} // namespace dustwick::test
