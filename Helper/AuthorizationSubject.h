// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <sys/types.h>

namespace dustwick {

// The process a request comes from, as polkit names it ("unix-process"): its
// pid together with its start time names one process even after the pid has
// been given to another, and the user id is the one its connection carried.
struct AuthorizationSubject {
    pid_t pid = 0;
    // Field 22 of /proc/PID/stat: clock ticks from the boot to its start.
    std::uint64_t startTime = 0;
    uid_t uid = 0;

    friend bool operator==(const AuthorizationSubject&, const AuthorizationSubject&) = default;
};

} // namespace dustwick
