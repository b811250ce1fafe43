// SPDX-License-Identifier: MIT
#include "Platform/ProcessRunner.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

class ProcessRunnerTest : public ::testing::Test {
protected:
    // A fake tool: a shell script in the temporary folder.
    fs::path tool(const std::string& name, const std::string& body) {
        const fs::path path = m_folder.path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        return path;
    }

    test::TemporaryFolder m_folder;
};

TEST_F(ProcessRunnerTest, passesArgumentsVerbatimAndCapturesOutput) {
    const fs::path echo = tool("echo", R"(printf '[%s]\n' "$0" "$@")");
    const auto result = ProcessRunner::run(echo, {"print", "two words", "$HOME", "*", "", "a;b"},
                                           ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0);
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->output,
              "[" + echo.string() + "]\n[print]\n[two words]\n[$HOME]\n[*]\n[]\n[a;b]\n");
}

TEST_F(ProcessRunnerTest, exitStatusIsPassedThrough) {
    const fs::path failing = tool("failing", "echo partial\nexit 3");
    const auto captured = ProcessRunner::run(failing, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->exitStatus, 3);
    EXPECT_FALSE(captured->succeeded());
    EXPECT_EQ(captured->output, "partial\n");

    // Discarded output is not kept.
    const auto discarded = ProcessRunner::run(failing, {});
    ASSERT_TRUE(discarded.has_value());
    EXPECT_EQ(*discarded, (ProcessResult{3, ""}));
}

TEST_F(ProcessRunnerTest, signalEndingTheToolIsMinusOne) {
    const fs::path killed = tool("killed", "echo before\nkill -TERM $$\necho after");
    const auto result = ProcessRunner::run(killed, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, -1);
    EXPECT_EQ(result->output, "before\n");
}

TEST_F(ProcessRunnerTest, toolThatCannotStartGivesNothing) {
    const fs::path script = tool("script", "exit 0");
    const fs::path notExecutable = m_folder.path() / "notExecutable";
    std::ofstream(notExecutable) << "#!/bin/sh\nexit 0\n";
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(m_folder.path() / "folder");

    // A relative path is refused even when it names an executable from the
    // working folder's point of view.
    const fs::path workingFolder = fs::current_path();
    fs::current_path(m_folder.path());
    EXPECT_EQ(ProcessRunner::run("script", {}), std::nullopt);
    EXPECT_EQ(ProcessRunner::run("./script", {}), std::nullopt);
    fs::current_path(workingFolder);

    EXPECT_EQ(ProcessRunner::run(m_folder.path() / "missing", {}), std::nullopt);
    EXPECT_EQ(ProcessRunner::run(notExecutable, {}, ProcessRunner::Output::capture), std::nullopt);
    EXPECT_EQ(ProcessRunner::run(m_folder.path() / "folder", {}), std::nullopt);
    // The same tool by its absolute path does run.
    EXPECT_NE(ProcessRunner::run(script, {}), std::nullopt);
}

TEST_F(ProcessRunnerTest, outputLargerThanThePipeBufferDoesNotDeadlock) {
    // 1 MiB, sixteen times a default pipe buffer.
    const fs::path chatty = tool("chatty", "yes 0123456789abcde | head -c 1048576");
    const auto result = ProcessRunner::run(chatty, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0);
    ASSERT_EQ(result->output.size(), 1048576u);
    EXPECT_EQ(result->output.substr(0, 32), "0123456789abcde\n0123456789abcde\n");
}

TEST_F(ProcessRunnerTest, standardInputAndErrorAreTheNullDevice) {
    const fs::path probe = tool("probe", "echo to-stderr >&2\n"
                                         "readlink /proc/$$/fd/0\n"
                                         "readlink /proc/$$/fd/2");
    const auto result = ProcessRunner::run(probe, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->output, "/dev/null\n/dev/null\n");
}

TEST_F(ProcessRunnerTest, onlyStandardOutputReachesTheCapturePipe) {
    // Lists the tool's descriptors open on the same pipe as its standard
    // output: a leaked end of our pipe would show up beside 1 (and would keep
    // the pipe open in any long-lived process the tool starts).
    const fs::path probe =
        tool("probe", "out=$(readlink /proc/$$/fd/1)\n"
                      "for fd in /proc/$$/fd/*; do\n"
                      "  [ \"$(readlink \"$fd\")\" = \"$out\" ] && echo \"${fd##*/}\"\n"
                      "done\n"
                      "exit 0");
    const auto result = ProcessRunner::run(probe, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->output, "1\n");
}

TEST_F(ProcessRunnerTest, environmentIsInherited) {
    const test::ScopedEnvironment environment("DUSTWICK_PROBE", "inherited value");
    const fs::path probe = tool("probe", R"(printf '%s' "$DUSTWICK_PROBE")");
    const auto result = ProcessRunner::run(probe, {}, ProcessRunner::Output::capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->output, "inherited value");
}

} // namespace
} // namespace dustwick
