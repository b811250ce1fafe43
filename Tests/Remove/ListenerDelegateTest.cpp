// SPDX-License-Identifier: MIT
#include "Helper/ListenerDelegate.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

class ListenerDelegateTest : public ::testing::Test {
protected:
    // The folder becomes 0755 so uid 65534 can reach the socket and the program. /bin/sleep is
    // copied with links resolved, so the copy is a root-owned regular file that the tests can
    // chmod and chown freely.
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "the peer checks need a client that runs as another user and "
                            "programs owned by root, which needs root";
        fs::permissions(m_folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
        fs::copy_file(fs::canonical("/bin/sleep"), m_program);
        ASSERT_EQ(::chmod(m_program.c_str(), 0755), 0);
    }

    // Connects a client that runs as uid/gid 65534 and then becomes
    // `m_program`, the way any process can connect first and run an allowed
    // program afterwards; answers the delegate's decision on that connection
    // and the client's process id.
    std::pair<std::optional<ListenerDelegate::Peer>, pid_t>
    decisionFor(const ListenerDelegate& delegate) {
        const fs::path socketPath = m_folder.path() / "delegate.socket";
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
        const auto* generic = reinterpret_cast<const sockaddr*>(&address);
        EXPECT_EQ(::bind(listening, generic, sizeof(address)), 0);
        EXPECT_EQ(::listen(listening, 1), 0);
        // World read-write so the unprivileged client may connect.
        EXPECT_EQ(::chmod(socketPath.c_str(), 0666), 0);

        // Closed by a successful exec: its end tells the parent the client
        // now runs the program.
        int execDone[2];
        // O_CLOEXEC closes the child's write end on a successful exec. The parent then reads EOF
        // (0 bytes); a failed exec writes one byte instead. The parent closes its own write end
        // first, or EOF could never arrive.
        EXPECT_EQ(::pipe2(execDone, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The socket is made before dropping to uid 65534 and connected after. The exec keeps
            // the connection, so the peer is that user running `m_program`. The argument 30 keeps
            // sleep alive while the delegate inspects it, and SIGKILL ends it afterwards.
            const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (test::ChildProcess::becomeUser(65534, 65534) &&
                ::connect(connection, generic, sizeof(address)) == 0)
                ::execl(m_program.c_str(), "client", "30", nullptr);
            [[maybe_unused]] const ssize_t written = ::write(execDone[1], "!", 1);
            ::_exit(127);
        }
        ::close(execDone[1]);
        char failed = 0;
        EXPECT_EQ(::read(execDone[0], &failed, 1), 0) << "the client did not start";
        ::close(execDone[0]);

        const int connection = ::accept(listening, nullptr, nullptr);
        // Decided while the client is still running the program, so the delegate sees the exec'd
        // process behind the connection.
        const auto decision = delegate.shouldAcceptNewConnection(connection);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(connection);
        ::close(listening);
        fs::remove(socketPath);
        // The pid is returned so tests can check the decision names this very client.
        return {decision, pid};
    }

    test::TemporaryFolder m_folder;
    fs::path m_program = m_folder.path() / "client";
};

TEST_F(ListenerDelegateTest, ClientRunningAnAllowedProgramIsAcceptedWithItsIds) {
    const fs::path link = m_folder.path() / "link-to-client";
    fs::create_symlink(m_program, link);
    // Compared by file identity: a link to the program names it too.
    for (const auto& allowed : {m_program, link}) {
        // "/bin/true" comes first in the list: matching any one listed entry is enough.
        const auto [decision, pid] = decisionFor(ListenerDelegate({"/bin/true", allowed}));
        ASSERT_TRUE(decision) << allowed;
        EXPECT_EQ(decision->pid, pid);
        EXPECT_EQ(decision->uid, 65534u);
        EXPECT_EQ(decision->gid, 65534u);
        // The decision names the listed path that matched, link or not, not the resolved file.
        EXPECT_EQ(decision->program, allowed);
    }
}

TEST_F(ListenerDelegateTest, ProgramThatOthersCouldChangeOrThatIsNotListedIsRefused) {
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        std::vector<fs::path> allowed;
    };
    const std::vector<Case> cases = {
        {"writable by its group", 0775, 0, {m_program}},
        {"writable by others", 0757, 0, {m_program}},
        {"owned by another user", 0755, 65534, {m_program}},
        {"not listed", 0755, 0, {"/bin/true"}},
        {"listed under a path that does not exist", 0755, 0, {m_folder.path() / "missing"}},
        {"no program listed", 0755, 0, {}},
    };
    for (const auto& [what, mode, owner, allowed] : cases) {
        // chown first, then chmod, because changing the owner can clear mode bits. Each case sets
        // both, so nothing carries over from the previous one.
        ASSERT_EQ(::chown(m_program.c_str(), owner, 0), 0);
        ASSERT_EQ(::chmod(m_program.c_str(), mode), 0);
        EXPECT_FALSE(decisionFor(ListenerDelegate(allowed)).first) << what;
    }
}

TEST_F(ListenerDelegateTest, RootClientIsRefusedWhateverItRuns) {
    int ends[2];
    // A socketpair made in this process: both ends carry root's credentials.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Both ends carry this process's credentials: root, running the test.
    const ListenerDelegate delegate({fs::read_symlink("/proc/self/exe")});
    EXPECT_FALSE(delegate.shouldAcceptNewConnection(ends[0]));
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
} // namespace dustwick
