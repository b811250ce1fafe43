// SPDX-License-Identifier: MIT
#include "Platform/ProcessRunner.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whether the process `pid` has ended, or ends within `patience`. A process
// that ended but was not reaped yet has ended.
bool endsWithin(pid_t pid, std::chrono::milliseconds patience) {
    const int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (watch < 0)
        return errno == ESRCH;
    pollfd watched{watch, POLLIN, 0};
    const bool ended = ::poll(&watched, 1, static_cast<int>(patience.count())) == 1;
    ::close(watch);
    return ended;
}

pid_t pidIn(const fs::path& file) {
    pid_t pid = -1;
    std::ifstream(file) >> pid;
    return pid;
}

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
    std::string expected = "[";
    expected += echo.string();
    expected += "]\n[print]\n[two words]\n[$HOME]\n[*]\n[]\n[a;b]\n";
    EXPECT_EQ(result->output, expected);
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
    const tl::unexpected notStarted(ProcessRunner::Failure::notStarted);

    // A relative path is refused even when it names an executable from the
    // working folder's point of view.
    const fs::path workingFolder = fs::current_path();
    fs::current_path(m_folder.path());
    EXPECT_EQ(ProcessRunner::run("script", {}), notStarted);
    EXPECT_EQ(ProcessRunner::run("./script", {}), notStarted);
    fs::current_path(workingFolder);

    EXPECT_EQ(ProcessRunner::run(m_folder.path() / "missing", {}), notStarted);
    EXPECT_EQ(ProcessRunner::run(notExecutable, {}, ProcessRunner::Output::capture), notStarted);
    EXPECT_EQ(ProcessRunner::run(m_folder.path() / "folder", {}), notStarted);
    // The same tool by its absolute path does run.
    EXPECT_TRUE(ProcessRunner::run(script, {}).has_value());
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

TEST_F(ProcessRunnerTest, toolEndingWithinTheTimeLimitGivesItsResult) {
    const fs::path failing = tool("failing", "printf partial\nexit 3");
    EXPECT_EQ(ProcessRunner::run(failing, {}, ProcessRunner::Output::capture, 10s),
              (ProcessResult{3, "partial"}));
    EXPECT_EQ(ProcessRunner::run(failing, {}, ProcessRunner::Output::discard, 10s),
              (ProcessResult{3, ""}));
}

TEST_F(ProcessRunnerTest, toolStillRunningAtTheTimeLimitIsKilledAndReaped) {
    const fs::path pidFile = m_folder.path() / "pid";
    const fs::path hanging = tool("hanging", "echo $$ > '" + pidFile.string() +
                                                 "'\n"
                                                 "printf early\n"
                                                 "exec sleep 600");
    for (const auto output : {ProcessRunner::Output::discard, ProcessRunner::Output::capture}) {
        fs::remove(pidFile);
        const auto result = ProcessRunner::run(hanging, {}, output, 500ms);
        EXPECT_EQ(result, tl::unexpected(ProcessRunner::Failure::timedOut));
        const pid_t pid = pidIn(pidFile);
        ASSERT_GT(pid, 0) << "the tool did not start within the time limit";
        // Reaped before the call returned: no such process any more.
        EXPECT_TRUE(endsWithin(pid, 0ms));
    }
}

TEST_F(ProcessRunnerTest, processLeftBehindHoldingTheOutputCannotKeepTheCallWaiting) {
    // The tool ends at once, but the sleep it leaves behind keeps the output
    // open: the output never ends, and the time limit ends the wait and the
    // process left behind.
    const fs::path pidFile = m_folder.path() / "pid";
    const fs::path leaving = tool("leaving", "sleep 600 &\n"
                                             "echo $! > '" +
                                                 pidFile.string() +
                                                 "'\n"
                                                 "exit 0");
    const auto result = ProcessRunner::run(leaving, {}, ProcessRunner::Output::capture, 500ms);
    EXPECT_EQ(result, tl::unexpected(ProcessRunner::Failure::timedOut));
    const pid_t left = pidIn(pidFile);
    ASSERT_GT(left, 0) << "the tool did not start within the time limit";
    // Killed with the tool's process group; its new parent reaps it.
    EXPECT_TRUE(endsWithin(left, 10s));
}

TEST_F(ProcessRunnerTest, toolIsKilledOnceThePeerOfTheWatchedConnectionHasGone) {
    const fs::path pidFile = m_folder.path() / "pid";
    const fs::path hanging =
        tool("hanging", "echo $$ > '" + pidFile.string() + "'\nexec sleep 600");
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // The peer goes while the tool runs.
    std::thread peer([&] {
        for (const auto deadline = Clock::now() + 10s;
             pidIn(pidFile) <= 0 && Clock::now() < deadline;)
            std::this_thread::sleep_for(10ms);
        ::close(ends[1]);
    });
    const auto started = Clock::now();
    const auto result =
        ProcessRunner::run(hanging, {}, ProcessRunner::Output::capture, 60s, ends[0]);
    peer.join();
    ::close(ends[0]);
    EXPECT_EQ(result, tl::unexpected(ProcessRunner::Failure::abandoned));
    EXPECT_LT(Clock::now() - started, 30s);
    const pid_t pid = pidIn(pidFile);
    ASSERT_GT(pid, 0) << "the tool never started";
    EXPECT_TRUE(endsWithin(pid, 0ms));
}

TEST_F(ProcessRunnerTest, peerThatOnlyStopsSendingLeavesTheRunAlone) {
    // A client that has sent its whole request may close its sending side
    // and still wait for the answer.
    const fs::path quick = tool("quick", "sleep 0.2\nprintf done");
    for (const auto limit : {std::optional<std::chrono::milliseconds>(10s),
                             std::optional<std::chrono::milliseconds>()}) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::shutdown(ends[1], SHUT_WR), 0);
        EXPECT_EQ(ProcessRunner::run(quick, {}, ProcessRunner::Output::capture, limit, ends[0]),
                  (ProcessResult{0, "done"}));
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

} // namespace
} // namespace dustwick
