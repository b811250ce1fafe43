// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace dustwick::test {

// The user and group id the unprivileged child runs as ("nobody"/"nogroup")
// when the tests run as root.
inline constexpr uid_t unprivilegedUserID = 65534;
inline constexpr gid_t unprivilegedGroupID = 65534;

// Whether the tests run as root. As root, the unprivileged user is another
// user, 65534, that the tests drop to. Run by anybody else, the tests' own
// user already is unprivileged: it owns the whole fixture, and the cases
// that need another user id or root's rights (the daemon's hand-over and
// peer checks, mounts, chown) skip, saying why.
bool runsAsRoot();

// The user id the body of `runAsUnprivilegedUser` runs as: 65534 as root,
// else the tests' own.
uid_t unprivilegedRunnerID();

// Runs `body` in a forked child as the unprivileged user and answers the
// string it returned. As root the child first drops to that user (no
// supplementary groups, gid and uid 65534); run by anybody else it keeps its
// ids. When the child cannot drop its privileges, throws, crashes or exits
// otherwise, the answer is a text starting with "unprivileged child:" that
// says so, which no sensible `body` result matches.
//
// The body runs in a copy of the test process: it must report through its
// result, not through test assertions, and must not rely on changes it makes
// to memory. Environment variables set before the call are inherited.
//
// Reaching the fixture: a TemporaryFolder is created with mode 0700, so that
// as root the unprivileged user cannot enter it. Make it reachable with
// `makeReachable(folder.path())` (mode 0755 on it), and create below it the
// folders the child must pass through with modes that let others search
// them (the default umask gives 0755). Items the child must be able to change
// (its home folder, a folder it moves things out of) are handed over with
// `giveToUnprivilegedUser`. Items it must not read or change are closed with
// `closeToUnprivilegedUser`, which produces the permission failures under
// test whoever runs the tests.
std::string runAsUnprivilegedUser(const std::function<std::string()>& body);

// Sets mode 0755 on `folder`, so that the unprivileged user may list and
// enter it.
void makeReachable(const std::filesystem::path& folder);

// Makes the unprivileged user and group the owners of `path` and, when it
// is a folder, of everything below it (links themselves, not their targets).
// Run by anybody but root it does nothing: the tests' user owns the fixture
// already.
void giveToUnprivilegedUser(const std::filesystem::path& path);

// Sets a mode on the fixture item `path` (not a link) that gives the
// unprivileged user the rights of the "others" bits of `mode`. As root that
// is `mode` itself: the item is root's, and the unprivileged user is one of
// the others. Run by anybody else, who owns the item, it is `mode` with the
// owner's bits replaced by the others' (0700 becomes 0000, 0744 becomes
// 0444, 0755 becomes 0555), so that the tests' own process is closed out
// too; a TemporaryFolder opens its folders again before it removes them.
void closeToUnprivilegedUser(const std::filesystem::path& path, std::filesystem::perms mode);

} // namespace dustwick::test
