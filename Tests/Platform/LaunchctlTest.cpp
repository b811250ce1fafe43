// SPDX-License-Identifier: MIT
#include "Platform/Launchctl.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test writes a shell script named launchctl with the given body, makes it executable by its
// owner, and passes its path to Launchctl::run in place of the real tool.
class LaunchctlTest : public ::testing::Test {
protected:
    fs::path fakeLaunchctl(const std::string& body) {
        const fs::path path = m_folder.path() / "launchctl";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    test::TemporaryFolder m_folder;
};

// Only exit status 0 succeeds. A nonzero status and a program that cannot be started both give
// false.
TEST_F(LaunchctlTest, OnlyStatusZeroIsSuccess) {
    EXPECT_TRUE(Launchctl::run({"print", "gui/501/a"}, fakeLaunchctl("exit 0")));
    EXPECT_FALSE(Launchctl::run({"print", "gui/501/a"}, fakeLaunchctl("exit 113")));
    EXPECT_FALSE(Launchctl::run({"print", "gui/501/a"}, m_folder.path() / "missing"));
}

TEST_F(LaunchctlTest, ALaunchctlThatHangsIsAFailureOnceTheTimeLimitPasses) {
    // Its status would be 0 if it ever got there.
    EXPECT_FALSE(Launchctl::run({"print", "gui/501/a"}, fakeLaunchctl("sleep 600\nexit 0"), 200ms));
}

} // namespace
} // namespace dustwick
