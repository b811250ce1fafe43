// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick::test {

// The test variant of the helper daemon as a child process, for end-to-end
// tests of the daemon and of its clients. Killed when destroyed, unless it
// ended by itself.
class HelperDaemonProcess {
public:
    // Starts `program` with `arguments`; with `inherited`, passes that
    // listening socket the way systemd's socket activation does. With `log`,
    // the daemon's standard error (its audit trail) goes to that file
    // instead of the test's.
    HelperDaemonProcess(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments, int inherited = -1,
                        const std::filesystem::path& log = {});
    ~HelperDaemonProcess();
    HelperDaemonProcess(const HelperDaemonProcess&) = delete;
    HelperDaemonProcess& operator=(const HelperDaemonProcess&) = delete;

    // Waits (10 s at most) until the daemon answers connections on `socket`.
    // The probe connects as this process; the daemon refuses a root client
    // and that changes nothing.
    [[nodiscard]] bool waitUntilListening(const std::filesystem::path& socket) const;

    // The exit status when the process ends within `limit`; nothing while it
    // is still running then.
    [[nodiscard]] std::optional<int> exitStatusWithin(std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace dustwick::test
