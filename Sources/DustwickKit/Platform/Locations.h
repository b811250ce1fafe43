// SPDX-License-Identifier: MIT
#pragma once

#include "Platform/SystemTools.h"

#include <filesystem>
#include <string_view>

namespace dustwick {

// Where the engine finds the user's and the system's files and the tools it
// starts. A value: read once at a program's edge (`fromEnvironment` in a
// main, or built from a fixture's folders in a test) and handed down, so
// that nothing below the edge reads the environment and concurrent callers
// each see the locations they were given.
struct Locations {
    // The current user's home folder, symbolic links not resolved.
    std::filesystem::path home;
    // The folder under which the fixed system locations ("/Applications",
    // "/Library/...", "/System/Applications", the Caskroom folders, ...) are
    // found: "/" on a real machine, a fixture folder in tests and the demo.
    // Paths read from data (a launch job's program, a dump's URLs) are never
    // placed under it.
    std::filesystem::path systemRoot{"/"};
    // The tools the engine starts; tests and the demo name stand-ins.
    std::filesystem::path launchctl{SystemTools::launchctl};
    std::filesystem::path sfltool{SystemTools::sfltool};

    // The locations this process was started with: `home` is HOME when it is
    // set and absolute, else the password-database home of the real user id
    // (empty when the user has none); `systemRoot` is DUSTWICK_SYSTEM_ROOT
    // when it is absolute, else "/"; `launchctl` is DUSTWICK_LAUNCHCTL and
    // `sfltool` DUSTWICK_SFLTOOL when they are absolute, else the real
    // tools. Reads the environment: call it from a program's main only,
    // before any thread starts.
    static Locations fromEnvironment();

    // `absolutePath` (for example "/Library/Caches") under `systemRoot`.
    std::filesystem::path systemPath(std::string_view absolutePath) const;

    // The user's Trash: ".Trash" in `home`.
    std::filesystem::path trashFolder() const { return home / ".Trash"; }

    friend bool operator==(const Locations&, const Locations&) = default;
};

} // namespace dustwick
