// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dustwick::test {

// A program started in the background, for tests that need a live process
// running a given executable. Killed and reaped when the value goes.
class StartedProgram {
public:
    enum class User {
        current,      // the test's own user
        unprivileged, // uid/gid 65534 (Unprivileged.h): root only
    };

    // Starts `executable` with `arguments` as `user`, and returns once the
    // child runs `executable` (its exec succeeded). Throws std::runtime_error
    // when the child cannot be started, cannot become `user` or cannot exec.
    explicit StartedProgram(const std::filesystem::path& executable,
                            const std::vector<std::string>& arguments = {},
                            User user = User::current);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return m_pid; }

    // Kills the program and waits until it has ended; its process id is free
    // afterwards. Does nothing the second time.
    void stop();

    // A copy of sleep at `destination`, executable by everyone, the missing
    // folders above it created: a stand-in for an application's executable,
    // which runs until it is stopped when started with {"infinity"}.
    static std::filesystem::path copyStandIn(const std::filesystem::path& destination);

private:
    pid_t m_pid = -1;
};

} // namespace dustwick::test
