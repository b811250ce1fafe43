// SPDX-License-Identifier: MIT
#include "Support/FakeLaunchctl.h"

#include <fstream>
#include <sstream>

namespace dustwick::test {

// The script appends to this log on each call, so calls() reads back every call made so far.
// Before the first call the log may not exist yet; the copy then takes nothing and the answer is
// empty.
FakeLaunchctl::FakeLaunchctl(MacTree& mac, int otherStatus)
    : m_log(mac.real("/fake-launchctl/calls.log")) {
    // Single quotes keep the log's path whole; the fixture's paths hold none.
    std::string log = "'";
    log += m_log.string();
    log += '\'';
    // Each argument goes on its own line and "--" closes the call. A call "print
    // gui/501/com.acme.loaded-agent" exits 0 because $2 matches *loaded*; any other target exits
    // with otherStatus, 113 by default.
    const std::string script = "#!/bin/sh\n"
                               "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> " +
                               log + "; done\n" + "echo -- >> " + log + "\n" +
                               "case \"$2\" in *loaded*) exit 0;; esac\n" + "exit " +
                               std::to_string(otherStatus) + "\n";
    m_tool = mac.file("/fake-launchctl/launchctl", script);
    // Mode 0755 lets the script run as a program.
    std::filesystem::permissions(m_tool, std::filesystem::perms(0755));
}

std::string FakeLaunchctl::calls() const {
    std::ifstream stream(m_log);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace dustwick::test
