// SPDX-License-Identifier: MIT
#pragma once

#include "Support/StandInAuthority.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick::test {

// The test variant of the helper daemon as a child process, for end-to-end
// tests of the daemon and of its clients, with a stand-in polkit authority
// on a private bus of its own to ask. Killed when destroyed, unless it ended
// by itself.
class HelperDaemonProcess {
public:
    // Starts `program` with `arguments`, its authority authorizing every
    // request; with `inherited`, passes that listening socket the way
    // systemd's socket activation does. With `log`, the daemon's standard
    // error (its audit trail) goes to that file instead of the test's.
    HelperDaemonProcess(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments, int inherited = -1,
                        const std::filesystem::path& log = {});
    // The same with the authority answering `answer`.
    HelperDaemonProcess(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments, StandInAuthority::Answer answer,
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

    const StandInAuthority& authority() const { return *m_authority; }

private:
    HelperDaemonProcess(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments, int inherited,
                        const std::filesystem::path& log, StandInAuthority::Answer answer);

    std::unique_ptr<StandInAuthority> m_authority;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace dustwick::test
