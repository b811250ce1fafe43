// SPDX-License-Identifier: MIT
#pragma once

#include "Helper/Authorization.h"
#include "Helper/AuthorizationSubject.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dustwick {

// What a HelperService takes from the process around it. The production
// daemon fixes every field (`production()`); tests and the test variant of
// the daemon point the roots into a temporary folder and substitute the
// account lookups.
struct HelperServiceConfiguration {
    // The folder whose "*.app" children may be moved, and the folders whose
    // children may be moved. Compared as exact text with the standardized
    // parent of a requested path, so they must be absolute and standardized.
    std::string applicationsRoot;
    std::vector<std::string> libraryRoots;
    // The home folder of a user id; nothing when the user has none.
    std::function<std::optional<std::filesystem::path>(uid_t)> homeDirectory;
    // Whether a user id may have system items moved and every user's startup
    // items read.
    std::function<bool(uid_t)> isAdministrator;
    // Asks the system's authority whether the calling process may have an
    // action of `AuthorizationActions` done, waiting at most the time limit
    // for the answer: a person may be typing a password. Empty: every
    // request that needs it is refused.
    std::function<Authorization(std::string_view action, const AuthorizationSubject& caller,
                                std::chrono::milliseconds timeLimit)>
        authorize;
    std::chrono::milliseconds authorizationTimeLimit{60000};
    // The tool whose standard output is the background-task database dump;
    // run with the one argument "dumpbtm", and stopped when it takes longer
    // than `backgroundTaskTimeLimit`.
    std::filesystem::path backgroundTaskTool;
    std::chrono::milliseconds backgroundTaskTimeLimit{30000};
    // Called after the reply of each trash or read request; arranges for the
    // process to end. May be empty (nothing happens).
    std::function<void()> scheduleExit;

    // The daemon's own values: HelperConstants' roots and tool, the password
    // and group databases (SystemAccounts), polkit on the system bus
    // (PolkitAuthority); `scheduleExit` left empty.
    static HelperServiceConfiguration production();
};

} // namespace dustwick
