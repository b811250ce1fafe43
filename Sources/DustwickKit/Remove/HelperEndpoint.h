// SPDX-License-Identifier: MIT
#pragma once

#include "Protocol/HelperProtocol.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {

// The helper daemon a program talks to, and what the program can count on
// from it before asking: under which system root it moves items and whether
// it serves this program at all. A value, made once at a program's edge;
// the removal and the commands then never send it what it would refuse.
struct HelperEndpoint {
    // Its socket.
    std::filesystem::path socket{HelperConstants::socketPath};
    // The system root its fixed folders ("/Applications", "/Library/...")
    // lie under: "/" for the installed daemon, which serves only the real
    // machine; a test's daemon serves the test's root.
    std::filesystem::path systemRoot{"/"};
    // Whether it serves this program: the installed daemon serves only the
    // installed Dustwick programs. A test's daemon serves whatever programs
    // the test allows it, so there this is true and the daemon decides.
    bool servesThisProgram = true;

    // The installed daemon at its socket, serving "/", as this process meets
    // it: `servesThisProgram` says whether this process runs one of the
    // installed programs (`runsOneOf` with HelperConstants' paths).
    [[nodiscard]] static HelperEndpoint installed();

    // A daemon of one's own (a test's) at `socket`, serving `systemRoot`.
    [[nodiscard]] static HelperEndpoint at(std::filesystem::path socket,
                                           std::filesystem::path systemRoot);

    // Whether the program `running` (this process's by default) is one of
    // `programs`, as the installed daemon decides it: compared by file
    // identity, and a listed program counts only while it is a regular file
    // owned by root that neither its group nor others may write.
    [[nodiscard]] static bool runsOneOf(const std::vector<std::filesystem::path>& programs,
                                        const std::filesystem::path& running = "/proc/self/exe");

    // Whether `systemRoot` is the one the daemon serves: the same folder
    // written alike, trailing slashes aside.
    [[nodiscard]] bool servesSystemRoot(const std::filesystem::path& root) const;

    // Why the installed daemon does not serve this program, as a clause for
    // the user: "the Dustwick helper serves only the installed programs
    // /usr/bin/Dustwick and /usr/bin/dustwick-cli, and this one is neither".
    [[nodiscard]] static std::string notServedReason();

    friend bool operator==(const HelperEndpoint&, const HelperEndpoint&) = default;
};

} // namespace dustwick
