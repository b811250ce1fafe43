// SPDX-License-Identifier: MIT
// Real processes, started from copies of a stand-in executable placed in
// fixture bundles, and found again through /proc.
#include "Platform/RunningApplications.h"

#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/StartedProgram.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;
using test::StartedProgram;
using testing::ElementsAre;
using testing::IsEmpty;

// The applications started here have names and identifiers no other test's
// fixture uses: an application runs for every test that asks whether its
// identifier runs, and the command-line tests, run at the same time, refuse
// to remove one that runs.
class RunningApplicationsTest : public testing::Test {
protected:
    // Starts the stand-in at the tree path `executable`, copied there first
    // unless an earlier start did.
    StartedProgram& start(std::string_view executable,
                          StartedProgram::User user = StartedProgram::User::current) {
        const auto path = mac.real(executable);
        if (!fs::exists(path))
            StartedProgram::copyStandIn(path);
        return *programs.emplace_back(
            std::make_unique<StartedProgram>(path, std::vector<std::string>{"infinity"}, user));
    }

    // The bundle at a tree path as the kernel names it: links on the way to
    // the temporary folder resolved.
    fs::path bundle(std::string_view treePath) const { return fs::canonical(mac.real(treePath)); }

    // Only the applications of this test's tree: other tests may run
    // applications of their own meanwhile.
    std::vector<RunningApplication> ours(std::vector<RunningApplication> applications) const {
        const auto root = fs::canonical(mac.fixtureFolder()).native() + "/";
        std::erase_if(applications, [&](const RunningApplication& application) {
            return !application.bundleURL.native().starts_with(root);
        });
        return applications;
    }

    MacTree mac;
    std::vector<std::unique_ptr<StartedProgram>> programs;
};

TEST_F(RunningApplicationsTest, startedApplicationIsListedWithItsIdentifierUntilItEnds) {
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    auto& osprey = start("/Applications/Osprey.app/Contents/MacOS/Osprey");
    const RunningApplication expected{osprey.pid(), bundle("/Applications/Osprey.app"),
                                      "com.example.osprey"};

    RunningApplications running;
    EXPECT_THAT(ours(running.list()), ElementsAre(expected));
    EXPECT_THAT(ours(running.copiesOf("com.example.osprey")), ElementsAre(expected));

    osprey.stop();
    EXPECT_THAT(ours(running.list()), IsEmpty());
    EXPECT_THAT(ours(running.copiesOf("com.example.osprey")), IsEmpty());
}

TEST_F(RunningApplicationsTest, onlyAnExecutableInAnAppsContentsMacOSNamesABundle) {
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    mac.bundle("/Applications/Osprey.app/Contents/Library/LoginItems/Osprey Helper.app",
               {.bundleID = "com.example.osprey.helper"});
    mac.app("/Applications/Untitled.app", {.name = "Untitled"});
    mac.bundle("/Applications/Osprey", {.bundleID = "com.example.osprey.folder"});

    struct Case {
        const char* executable;
        const char* bundle; // nullptr: not an application
        std::optional<std::string> identifier;
    };
    const Case cases[] = {
        {"/Applications/Osprey.app/Contents/MacOS/Osprey", "/Applications/Osprey.app",
         "com.example.osprey"},
        // A helper application nested in another is its own application.
        {"/Applications/Osprey.app/Contents/Library/LoginItems/Osprey "
         "Helper.app/Contents/MacOS/Helper",
         "/Applications/Osprey.app/Contents/Library/LoginItems/Osprey Helper.app",
         "com.example.osprey.helper"},
        // Listed, with no identifier to give.
        {"/Applications/Untitled.app/Contents/MacOS/Untitled", "/Applications/Untitled.app",
         std::nullopt},
        {"/Applications/Osprey.app/Contents/Resources/osprey-tool", nullptr, std::nullopt},
        {"/Applications/Osprey.app/Contents/MacOS/bin/osprey-tool", nullptr, std::nullopt},
        {"/Applications/Osprey.app/MacOS/Osprey", nullptr, std::nullopt},
        {"/Applications/Osprey/Contents/MacOS/Osprey", nullptr, std::nullopt},
        {"/Applications/.app/Contents/MacOS/Osprey", nullptr, std::nullopt},
    };
    std::vector<RunningApplication> expected;
    for (const Case& c : cases) {
        const pid_t pid = start(c.executable).pid();
        if (c.bundle != nullptr)
            expected.push_back({pid, bundle(c.bundle), c.identifier});
    }
    std::ranges::sort(expected, {}, &RunningApplication::processIdentifier);

    EXPECT_EQ(ours(RunningApplications().list()), expected);
}

TEST_F(RunningApplicationsTest, copiesOfAnIdentifierAreEveryProcessThatRunsIt) {
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    mac.app("~/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    mac.app("/Applications/Fern.app", {.bundleID = "com.example.falcon"});
    const pid_t first = start("/Applications/Osprey.app/Contents/MacOS/Osprey").pid();
    const pid_t second = start("/Applications/Osprey.app/Contents/MacOS/Osprey").pid();
    const pid_t other = start("~/Applications/Osprey.app/Contents/MacOS/Osprey").pid();
    start("/Applications/Fern.app/Contents/MacOS/Fern");

    std::vector<pid_t> expected{first, second, other};
    std::ranges::sort(expected);
    std::vector<pid_t> copies;
    for (const auto& copy : ours(RunningApplications().copiesOf("com.example.osprey")))
        copies.push_back(copy.processIdentifier);
    EXPECT_EQ(copies, expected);
    EXPECT_THAT(ours(RunningApplications().copiesOf("com.example")), IsEmpty());
}

// Whatever the process calls its executable afterwards, the file in the
// bundle is no longer the one it runs.
TEST_F(RunningApplicationsTest, processWhoseExecutableWasDeletedOrReplacedIsLeftOut) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& executable);
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& executable) { fs::remove(executable); }},
        {"replaced",
         [](const fs::path& executable) {
             const auto update = executable.parent_path() / "update";
             StartedProgram::copyStandIn(update);
             fs::rename(update, executable);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string app = std::string("/Applications/") + c.name + ".app";
        mac.app(app, {.bundleID = std::string("com.example.") + c.name});
        const std::string executable = app + "/Contents/MacOS/Osprey";
        const pid_t pid = start(executable).pid();
        RunningApplications running;
        const auto before = ours(running.list());
        ASSERT_TRUE(std::ranges::any_of(before, [&](const RunningApplication& application) {
            return application.processIdentifier == pid;
        }));
        c.change(mac.real(executable));
        const auto after = ours(running.list());
        EXPECT_TRUE(std::ranges::none_of(after, [&](const RunningApplication& application) {
            return application.processIdentifier == pid;
        }));
    }
}

TEST_F(RunningApplicationsTest, anotherUsersProcessIsNotTheCurrentUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    test::makeReachable(mac.fixtureFolder());
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    const pid_t pid =
        start("/Applications/Osprey.app/Contents/MacOS/Osprey", StartedProgram::User::unprivileged)
            .pid();

    EXPECT_THAT(ours(RunningApplications().list()), IsEmpty());
    // Root may read it: what leaves it out is its owner, as the other user's
    // own list shows.
    EXPECT_THAT(ours(RunningApplications(test::unprivilegedUserID).list()),
                ElementsAre(RunningApplication{pid, bundle("/Applications/Osprey.app"),
                                               "com.example.osprey"}));
}

// The identifier is kept while the Info.plist's device, inode, size and
// modification time stay the same, and read again when one of them changes.
TEST_F(RunningApplicationsTest, identifierIsReadAgainOnlyWhenTheInfoPlistChanges) {
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey"});
    start("/Applications/Osprey.app/Contents/MacOS/Osprey");
    const auto info = mac.real("/Applications/Osprey.app/Contents/Info.plist");
    RunningApplications running;
    const auto identifier = [&]() -> std::optional<std::string> {
        const auto listed = ours(running.list());
        if (listed.size() != 1)
            return "listed " + std::to_string(listed.size()) + " times";
        return listed.front().bundleIdentifier;
    };
    ASSERT_EQ(identifier(), "com.example.osprey");
    const auto written = fs::last_write_time(info);

    // The same size, written in place, the old time put back: nothing tells
    // the change, so the identifier read before stands.
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.falcon"});
    fs::last_write_time(info, written);
    EXPECT_EQ(identifier(), "com.example.osprey");

    // The modification time alone.
    fs::last_write_time(info, written + std::chrono::seconds(1));
    EXPECT_EQ(identifier(), "com.example.falcon");

    // Another file put in its place: another inode, whatever its size and time.
    const auto replacement = mac.plist(
        "/replacement.plist", test::PlistEntries{{"CFBundleIdentifier", "com.example.merlin"}});
    ASSERT_EQ(fs::file_size(replacement), fs::file_size(info));
    fs::last_write_time(replacement, fs::last_write_time(info));
    fs::rename(replacement, info);
    EXPECT_EQ(identifier(), "com.example.merlin");

    // A longer identifier, the old time put back: the size tells.
    const auto time = fs::last_write_time(info);
    mac.app("/Applications/Osprey.app", {.bundleID = "com.example.osprey.beta"});
    fs::last_write_time(info, time);
    EXPECT_EQ(identifier(), "com.example.osprey.beta");
}

} // namespace
} // namespace dustwick
