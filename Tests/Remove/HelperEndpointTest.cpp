// SPDX-License-Identifier: MIT
#include "Remove/HelperEndpoint.h"

#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// Each case rebuilds the same three entries: a root-owned copy of /bin/true with mode 0755, a
// second copy, and a link to the first. Its arrange step then changes one of these, and runsOneOf
// must say whether the running path is one of the listed programs.
TEST(HelperEndpointTest, ProgramCountsAsInstalledByIdentityAndOnlyWhileOnlyRootCanChangeIt) {
    if (!test::runsAsRoot())
        GTEST_SKIP() << "installed programs are root's, and making one needs root";
    const test::TemporaryFolder folder;
    const fs::path program = folder.path() / "dustwick-cli";
    const fs::path copy = folder.path() / "copy";
    const fs::path link = folder.path() / "link";
    // One scenario: a label for failure output, a step run after the common setup, the paths
    // listed as installed, the path that is running, and the expected answer.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<fs::path> listed;
        fs::path running;
        bool expected;
    };
    // A link counts whether it is the running path or the listed one, and other entries in the
    // list do no harm. A byte-identical copy still fails, so the match goes by identity, not by
    // contents.
    const std::vector<Case> cases = {
        {"the listed program", [] {}, {"/bin/true", program}, program, true},
        {"the listed program, run through a link", [] {}, {program}, link, true},
        {"a link to it listed", [] {}, {link}, program, true},
        {"a copy of it", [] {}, {program}, copy, false},
        {"writable by its group",
         [&] { fs::permissions(program, fs::perms(0775)); },
         {program},
         program,
         false},
        {"writable by others",
         [&] { fs::permissions(program, fs::perms(0757)); },
         {program},
         program,
         false},
        {"another user's",
         [&] { ASSERT_EQ(::chown(program.c_str(), 65534, 0), 0); },
         {program},
         program,
         false},
        {"nothing listed", [] {}, {}, program, false},
        {"a listed path that does not exist", [] {}, {folder.path() / "missing"}, program, false},
    };
    // The entries are removed first because copy_file fails on an existing target, and an earlier
    // case may have left a changed mode or owner behind.
    for (const auto& [what, arrange, listed, running, expected] : cases) {
        fs::remove(program);
        fs::remove(copy);
        fs::remove(link);
        fs::copy_file("/bin/true", program);
        fs::copy_file("/bin/true", copy);
        fs::create_symlink(program, link);
        // Owner root with mode 0755 is the baseline the first cases rely on; the group-write,
        // others-write and other-owner cases each undo one part of it.
        ASSERT_EQ(::chown(program.c_str(), 0, 0), 0);
        fs::permissions(program, fs::perms(0755));
        arrange();
        EXPECT_EQ(HelperEndpoint::runsOneOf(listed, running), expected) << what;
    }
}

// installed() uses the fixed socket path and the real root. at() takes both from its arguments,
// and its third field comes out true.
TEST(HelperEndpointTest, InstalledDaemonServesTheRealRootAndNotThisTestProgram) {
    const HelperEndpoint installed = HelperEndpoint::installed();
    EXPECT_EQ(installed.socket, fs::path(HelperConstants::socketPath));
    EXPECT_EQ(installed.systemRoot, fs::path("/"));
    // The tests run from the build, never as an installed program.
    EXPECT_FALSE(installed.servesThisProgram);
    EXPECT_EQ(HelperEndpoint::at("/tmp/test.socket", "/tmp/root"),
              (HelperEndpoint{"/tmp/test.socket", "/tmp/root", true}));
}

// Paths are matched as folders after normalising, so trailing or doubled slashes and "sub/.."
// still match, while a shared text prefix such as root and rooted does not.
TEST(HelperEndpointTest, SystemRootIsComparedAsAFolderNotAsText) {
    const std::vector<std::tuple<fs::path, fs::path, bool>> cases = {
        {"/", "/", true},
        {"/", "//", true},
        {"/", "/tmp/mac/root", false},
        {"/tmp/mac/root", "/tmp/mac/root/", true},
        {"/tmp/mac/root", "/tmp/mac/root/sub/..", true},
        {"/tmp/mac/root", "/tmp/mac/rooted", false},
        {"/tmp/mac/root", "/", false},
    };
    for (const auto& [served, root, expected] : cases)
        EXPECT_EQ(HelperEndpoint::at("/s", served).servesSystemRoot(root), expected)
            << served << " serving " << root;
}

} // namespace
} // namespace dustwick
