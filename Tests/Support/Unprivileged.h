// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace dustwick::test {

// The user and group id the unprivileged child runs as ("nobody"/"nogroup").
inline constexpr uid_t unprivilegedUserID = 65534;
inline constexpr gid_t unprivilegedGroupID = 65534;

// Runs `body` in a forked child that has dropped to the unprivileged user
// (no supplementary groups, gid and uid 65534) and answers the string it
// returned. When the child cannot drop its privileges, throws, crashes or
// exits otherwise, the answer is a text starting with "unprivileged child:"
// that says so, which no sensible `body` result matches.
//
// The body runs in a copy of the test process: it must report through its
// result, not through test assertions, and must not rely on changes it makes
// to memory. Environment variables set before the call are inherited.
//
// Reaching the fixture: a TemporaryFolder is created with mode 0700 and owned
// by root, so the unprivileged user cannot enter it. Make it reachable with
// `makeReachable(folder.path())` (mode 0755 on it), and create below it the
// folders the child must pass through with modes that let others search
// them (the default umask gives 0755). Items the child must be able to change
// (its home folder, a folder it moves things out of) are handed over with
// `giveToUnprivilegedUser`. Anything left root-owned and not writable by
// others then produces the permission failures under test.
std::string runAsUnprivilegedUser(const std::function<std::string()>& body);

// Sets mode 0755 on `folder`, so that the unprivileged user may list and
// enter it.
void makeReachable(const std::filesystem::path& folder);

// Makes the unprivileged user and group the owners of `path` and, when it
// is a folder, of everything below it (links themselves, not their targets).
void giveToUnprivilegedUser(const std::filesystem::path& path);

} // namespace dustwick::test
