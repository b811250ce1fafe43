// SPDX-License-Identifier: MIT
#include "Helper/SystemAccounts.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

// The account databases of a made-up machine. They are mounted over
// /etc/passwd and /etc/group only inside a child's private mount namespace,
// so the machine's own databases are never touched.
constexpr const char* passwdFile = "root:x:0:0:root:/root:/bin/sh\n"
                                   "wheeler:x:4001:4001::/home/wheeler:/bin/sh\n"
                                   "primary:x:4002:4100::/home/primary:/bin/sh\n"
                                   "sudoer:x:4003:4003::/home/sudoer:/bin/sh\n"
                                   "plain:x:4004:4004:::/bin/sh\n";
// wheel, sudo and staff list members; admin lists none but is the primary group of primary (4002);
// wheeler, sudoer and plain each also have a group of their own name.
constexpr const char* groupFile = "root:x:0:\n"
                                  "wheel:x:10:wheeler\n"
                                  "sudo:x:27:sudoer\n"
                                  "staff:x:50:plain,wheeler\n"
                                  "admin:x:4100:\n"
                                  "wheeler:x:4001:\n"
                                  "sudoer:x:4003:\n"
                                  "plain:x:4004:\n";

// One line per uid: its ID, admin or user, its home or "none", and its group names each followed
// by a comma; 4005, which has no entry, gives "4005 user home=none groups=".
std::string describe(uid_t uid) {
    std::vector<std::string> names = SystemAccounts::groupNames(uid);
    // Sorted, so the expected text does not depend on the order groupNames returns.
    std::sort(names.begin(), names.end());
    std::ostringstream text;
    text << uid << (SystemAccounts::isAdministrator(uid) ? " admin" : " user")
         << " home=" << SystemAccounts::homeDirectory(uid).value_or("none").string() << " groups=";
    for (const auto& name : names)
        text << name << ",";
    return text.str();
}

TEST(SystemAccountsTest, AdministratorsAreMembersOfSudoWheelOrAdmin) {
    if (!test::runsAsRoot())
        GTEST_SKIP() << "mounting the made-up databases needs root";
    test::TemporaryFolder folder;
    std::ofstream(folder.path() / "passwd") << passwdFile;
    std::ofstream(folder.path() / "group") << groupFile;

    // Any mount failure returns its reason, which then shows in the comparison below instead of a
    // wrong list.
    const auto result = test::ChildProcess::run([&]() -> std::string {
        // The child unshares its mount namespace and makes every mount private before binding the
        // made-up files, so neither bind reaches the parent's /etc.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount((folder.path() / "passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) !=
                0 ||
            ::mount((folder.path() / "group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) !=
                0)
            return std::string("cannot mount: ") + std::strerror(errno);
        std::string lines;
        for (uid_t uid : {4001u, 4002u, 4003u, 4004u, 4005u})
            lines += describe(uid) + "\n";
        return lines;
    });
    // plain (4004) is in staff only, which does not count, and its empty home field gives "none";
    // wheeler counts through wheel, sudoer through sudo.
    EXPECT_EQ(result, "4001 admin home=/home/wheeler groups=staff,wheel,wheeler,\n"
                      // the primary group counts, though the group lists no members
                      "4002 admin home=/home/primary groups=admin,\n"
                      "4003 admin home=/home/sudoer groups=sudo,sudoer,\n"
                      "4004 user home=none groups=plain,staff,\n"
                      "4005 user home=none groups=\n");
}

} // namespace
} // namespace dustwick
