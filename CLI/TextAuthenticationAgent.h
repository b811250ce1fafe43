// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

namespace dustwick::cli {

// polkit's text authentication agent (pkttyagent) registered for this
// process while the value lives, so that the helper daemon's password
// question is asked in the terminal this program runs in. A desktop's own
// agent keeps the question when it has one (--fallback). Without pkttyagent
// the value does nothing, and the daemon answers that nobody could ask.
class TextAuthenticationAgent {
public:
    // Starts the agent and returns once it is registered (or has given up).
    TextAuthenticationAgent();
    // Stops the agent.
    ~TextAuthenticationAgent();
    TextAuthenticationAgent(const TextAuthenticationAgent&) = delete;
    TextAuthenticationAgent& operator=(const TextAuthenticationAgent&) = delete;

private:
    pid_t m_pid = -1;
};

} // namespace dustwick::cli
