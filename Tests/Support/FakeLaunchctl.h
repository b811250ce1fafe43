// SPDX-License-Identifier: MIT
#pragma once

#include "Support/MacTree.h"

#include <filesystem>
#include <string>

namespace dustwick::test {

// A stand-in for "/bin/launchctl", written into a Mac tree as a shell
// script, for tests and the demo: it records the arguments of each call, one
// per line with the call closed by "--", and exits with status 0 when its
// second argument (the job target) contains "loaded", else with
// `otherStatus`. So a job labelled "com.acme.loaded-agent" counts as loaded.
class FakeLaunchctl {
public:
    explicit FakeLaunchctl(MacTree& mac, int otherStatus = 113);

    // The script to pass where the launchctl tool is asked for.
    const std::filesystem::path& tool() const { return m_tool; }

    // Every call recorded so far.
    std::string calls() const;

private:
    std::filesystem::path m_log;
    std::filesystem::path m_tool;
};

} // namespace dustwick::test
