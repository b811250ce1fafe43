// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace dustwick::test {

// Runs a function in a forked child and hands its text result back, for tests
// that need another user id, fewer capabilities or a private mount namespace
// than the test process has. The child ends with _exit, so nothing of the
// test framework runs twice.
class ChildProcess {
public:
    // Forks now; the child runs `body` and reports what it returns.
    explicit ChildProcess(const std::function<std::string()>& body);
    // Waits for the child when its result was not taken.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child; its result, or nothing when it raised, crashed or
    // could not be started.
    std::optional<std::string> result();

    // Runs `body` in a child and waits for it.
    static std::optional<std::string> run(const std::function<std::string()>& body);

    // For use inside a child: drops every group and becomes `uid`/`gid`.
    // False when that fails.
    static bool becomeUser(uid_t uid, gid_t gid);

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

} // namespace dustwick::test
