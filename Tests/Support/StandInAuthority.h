// SPDX-License-Identifier: MIT
#pragma once

#include "Support/TemporaryFolder.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick::test {

// A private D-Bus bus (dbus-daemon) with a stand-in polkit authority on it
// (dustwick-stand-in-polkit), for the helper daemon's test variant to ask
// instead of the system's. Both end when the value goes.
class StandInAuthority {
public:
    enum class Answer {
        authorized,
        notAuthorized,
        dismissed, // refused, the dialog closed
        noAgent,   // a challenge nobody could be asked
        silent,    // never answers
        absent,    // a bus without an authority on it
        noBus,     // not even a bus: the address leads nowhere
    };

    // Starts the bus and the stand-in (`tool`) answering `answer`; returns
    // once the stand-in owns its name. Throws std::runtime_error when either
    // does not start.
    StandInAuthority(const std::filesystem::path& tool, Answer answer);
    ~StandInAuthority();
    StandInAuthority(const StandInAuthority&) = delete;
    StandInAuthority& operator=(const StandInAuthority&) = delete;

    // The bus's address, for DBUS_SYSTEM_BUS_ADDRESS.
    const std::string& address() const { return m_address; }

    // The questions asked so far, one line each, as the stand-in reads them:
    // "ACTION unix-process pid=P start-time=T uid=U flags=F".
    std::vector<std::string> questions() const;

    // The stand-in's program beside the daemon's test variant `testHelper`.
    static std::filesystem::path besideTestHelper(const std::filesystem::path& testHelper);

private:
    TemporaryFolder m_folder;
    std::string m_address;
    pid_t m_bus = -1;
    pid_t m_standIn = -1;
};

} // namespace dustwick::test
