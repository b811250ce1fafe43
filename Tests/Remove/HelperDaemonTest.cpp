// SPDX-License-Identifier: MIT
// End-to-end tests of the daemon: its test variant (same sources, roots,
// clients and accounts from its arguments) runs as a separate process on a
// socket in the test's folder, and clients talk to it as the application
// would, from forked children that run as other users.
#include "Helper/ConnectionSlots.h"
#include "Helper/HelperListener.h"
#include "Helper/ListenerDelegate.h"
#include "Platform/FileDescriptor.h"
#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/HelperCalls.h"
#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/HelperDaemonProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <regex>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#ifndef DUSTWICK_TEST_HELPER
#error "DUSTWICK_TEST_HELPER must name the test variant of the daemon"
#endif

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using Dictionary = HelperReply::Dictionary;

constexpr uid_t administrator = 65534; // counted as administrator by the daemon
constexpr uid_t ordinaryUser = 65533;
// Generous: only a daemon that never answers or never ends should hit it.
constexpr auto patience = 10s;

sockaddr_un addressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

int connectTo(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

int listeningSocket(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(descriptor, 8) != 0 || ::chmod(path.c_str(), 0666) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether the daemon has closed `connection`, whatever it left queued there.
bool closedByDaemon(int connection) {
    pollfd watched{connection, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

// Keeps the connections busy at a trickle, `step` on each of them every
// 100 ms, until the daemon has closed them all or `limit` has passed;
// answers how many the daemon closed.
std::size_t trickle(const std::vector<int>& connections, const std::function<void(int)>& step,
                    std::chrono::seconds limit) {
    std::size_t closed = 0;
    for (const auto deadline = Clock::now() + limit;
         closed < connections.size() && Clock::now() < deadline;
         std::this_thread::sleep_for(100ms)) {
        closed = 0;
        for (const int connection : connections) {
            if (closedByDaemon(connection))
                ++closed;
            else
                step(connection);
        }
    }
    return closed;
}

// A notice that one process gives another once: the giver closes its end of
// a pipe, and the waiter's read then ends. Made before the fork, so that
// both processes hold both ends.
class Notice {
public:
    Notice() {
        if (::pipe2(m_ends, O_CLOEXEC) != 0)
            m_ends[0] = m_ends[1] = -1;
    }
    ~Notice() {
        closeEnd(0);
        closeEnd(1);
    }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    void give() { closeEnd(1); }
    // Returns once the other process has given the notice or ended. Its own
    // copy of the giving end is closed first, or it would wait for itself.
    void await() {
        closeEnd(1);
        char byte = 0;
        while (m_ends[0] >= 0 && ::read(m_ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }

private:
    void closeEnd(int end) {
        if (m_ends[end] >= 0)
            ::close(std::exchange(m_ends[end], -1));
    }

    int m_ends[2] = {-1, -1};
};

class HelperDaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "the daemon's peer checks need clients that run as other users, "
                            "which needs root";
        // Reachable by the clients that run as other users.
        ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
        fs::create_directories(m_root / "Applications");
        for (const auto& root : libraryRoots())
            fs::create_directories(root);
        for (const auto& [uid, name] : {std::pair{administrator, "alice"}, {ordinaryUser, "bob"}}) {
            const fs::path trash = m_root / "Users" / name / ".Trash";
            fs::create_directories(trash);
            ASSERT_EQ(::chown(trash.parent_path().c_str(), uid, uid), 0);
            ASSERT_EQ(::chown(trash.c_str(), uid, uid), 0);
            ASSERT_EQ(::chmod(trash.c_str(), 0700), 0);
        }
        std::ofstream(m_root / "Library/Caches/Item") << "item";
    }

    // The daemon's own Library roots, placed under the fixture.
    std::vector<std::string> libraryRoots() const {
        std::vector<std::string> roots;
        for (const std::string_view allowed : HelperConstants::allowedLibraryRoots)
            roots.push_back((m_root / fs::path(allowed).relative_path()).string());
        return roots;
    }

    // The daemon's arguments; this test program is the allowed client unless
    // another is named.
    std::vector<std::string>
    arguments(const fs::path& allowedClient = fs::read_symlink("/proc/self/exe")) const {
        std::vector<std::string> arguments = {
            "--socket",
            m_socket.string(),
            "--allow-client",
            allowedClient.string(),
            "--applications",
            (m_root / "Applications").string(),
            "--home",
            std::to_string(administrator) + "=" + (m_root / "Users/alice").string(),
            "--home",
            std::to_string(ordinaryUser) + "=" + (m_root / "Users/bob").string(),
            "--administrator",
            std::to_string(administrator),
            "--background-tool",
            (m_root / "sfltool").string(),
        };
        for (const auto& root : libraryRoots()) {
            arguments.push_back("--library-root");
            arguments.push_back(root);
        }
        return arguments;
    }

    // The daemon's arguments with `limit` for sending a request and taking
    // in a reply.
    std::vector<std::string> arguments(std::chrono::milliseconds limit) const {
        std::vector<std::string> result = arguments();
        result.insert(result.end(), {"--transfer-time-limit", std::to_string(limit.count())});
        return result;
    }

    // `arguments` with `limit` for the time the daemon waits idle.
    static std::vector<std::string> withIdleTimeLimit(std::vector<std::string> arguments,
                                                      std::chrono::milliseconds limit) {
        arguments.insert(arguments.end(), {"--idle-time-limit", std::to_string(limit.count())});
        return arguments;
    }

    std::unique_ptr<test::HelperDaemonProcess>
    startDaemon(const std::vector<std::string>& arguments) {
        auto daemon = std::make_unique<test::HelperDaemonProcess>(DUSTWICK_TEST_HELPER, arguments);
        EXPECT_TRUE(daemon->waitUntilListening(m_socket));
        return daemon;
    }

    static std::string versionAs(uid_t uid, const fs::path& socket) {
        return test::ChildProcess::run([&]() -> std::string {
                   if (!test::ChildProcess::becomeUser(uid, uid))
                       return "cannot become user";
                   const auto version = HelperCalls::version(socket);
                   if (!version)
                       return "failed: " + version.error().reason;
                   return *version;
               })
            .value_or("child failed");
    }

    static std::function<std::string()> trashing(uid_t uid, const std::vector<fs::path>& urls,
                                                 const fs::path& socket) {
        return [=]() -> std::string {
            if (!test::ChildProcess::becomeUser(uid, uid))
                return "cannot become user";
            return HelperProtocol::encodeReply(
                       HelperReply{HelperCalls::trashSystemItems(urls, socket)})
                .value_or("not encodable");
        };
    }

    Dictionary trashAs(uid_t uid, const std::vector<fs::path>& urls) const {
        const auto text = test::ChildProcess::run(trashing(uid, urls, m_socket));
        const auto reply =
            HelperProtocol::decodeReply(HelperRequest::Method::trashSystemItems, text.value_or(""));
        EXPECT_TRUE(reply) << text.value_or("child failed");
        return reply ? std::get<Dictionary>(reply->value) : Dictionary{{"", "child failed"}};
    }

    test::TemporaryFolder m_folder;
    fs::path m_root = m_folder.path();
    fs::path m_socket = m_root / "helper.socket";
    fs::path m_item = m_root / "Library/Caches/Item";
};

TEST_F(HelperDaemonTest, RootClientIsRefused) {
    const auto daemon = startDaemon(arguments());
    EXPECT_FALSE(HelperCalls::version(m_socket));
    EXPECT_EQ(HelperCalls::trashSystemItems({m_item}, m_socket),
              (Dictionary{{m_item.string(), "helper connection failed"}}));
    EXPECT_TRUE(fs::exists(m_item));
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
}

TEST_F(HelperDaemonTest, ClientRunningAProgramThatIsNotAllowedGetsNoReply) {
    const auto daemon = startDaemon(arguments("/bin/true"));
    EXPECT_NE(versionAs(administrator, m_socket), "3");
    EXPECT_EQ(trashAs(administrator, {m_item}),
              (Dictionary{{m_item.string(), "helper connection failed"}}));
    EXPECT_TRUE(fs::exists(m_item));
}

TEST_F(HelperDaemonTest, PermittedClientGetsTheVersionAndItsItemMovedAndHandedOver) {
    const auto daemon = startDaemon(arguments());
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
    EXPECT_EQ(trashAs(administrator, {m_item}), Dictionary{});

    const fs::path moved = m_root / "Users/alice/.Trash/Item";
    EXPECT_FALSE(fs::exists(m_item));
    EXPECT_EQ(test::readFile(moved), "item");
    struct stat status {};
    ASSERT_EQ(::lstat(moved.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, administrator);
    EXPECT_EQ(status.st_gid, administrator);
}

TEST_F(HelperDaemonTest, NonAdministratorGetsTheRefusalForEveryPath) {
    const auto daemon = startDaemon(arguments());
    EXPECT_EQ(trashAs(ordinaryUser, {m_item, "/etc/passwd"}),
              (Dictionary{{m_item.string(), "the calling user is not an administrator"},
                          {"/etc/passwd", "the calling user is not an administrator"}}));
    EXPECT_TRUE(fs::exists(m_item));
    EXPECT_TRUE(fs::is_empty(m_root / "Users/bob/.Trash"));
}

// The daemon asks the authority on its bus about the very process that
// connected, and only its "authorized" moves anything. The deadline is made
// short for the authority that never answers.
TEST_F(HelperDaemonTest, OnlyTheAuthoritysAuthorizationMovesAndEveryOtherAnswerSaysWhyNot) {
    using Answer = test::StandInAuthority::Answer;
    const std::vector<std::pair<Answer, std::string_view>> cases = {
        {Answer::notAuthorized, HelperProtocol::notAuthorizedMessage},
        {Answer::dismissed, HelperProtocol::authenticationDismissedMessage},
        {Answer::noAgent, HelperProtocol::noAuthenticationAgentMessage},
        {Answer::silent, HelperProtocol::noAuthorityMessage},
        {Answer::absent, HelperProtocol::noAuthorityMessage},
        {Answer::noBus, HelperProtocol::noAuthorityMessage},
        {Answer::authorized, ""},
    };
    std::vector<std::string> limited = arguments();
    limited.insert(limited.end(), {"--authorization-time-limit", "200"});
    for (const auto& [answer, message] : cases) {
        const std::string what = "answer " + std::to_string(static_cast<int>(answer));
        const test::HelperDaemonProcess daemon(DUSTWICK_TEST_HELPER, limited, answer);
        ASSERT_TRUE(daemon.waitUntilListening(m_socket)) << what;
        EXPECT_EQ(versionAs(administrator, m_socket), "3") << what;
        // The child says which process it is, as the authority should hear.
        const auto text = test::ChildProcess::run([&]() -> std::string {
            const std::string reply = trashing(administrator, {m_item}, m_socket)();
            return "pid=" + std::to_string(::getpid()) + " start-time=" +
                   std::to_string(ListenerDelegate::startTime(::getpid()).value()) + "\n" + reply;
        });
        ASSERT_TRUE(text) << what;
        const std::size_t lineEnd = text->find('\n');
        const auto reply = HelperProtocol::decodeReply(HelperRequest::Method::trashSystemItems,
                                                       text->substr(lineEnd + 1));
        ASSERT_TRUE(reply) << what << ": " << *text;
        if (answer == Answer::authorized) {
            EXPECT_EQ(std::get<Dictionary>(reply->value), Dictionary{}) << what;
            EXPECT_FALSE(fs::exists(m_item)) << what;
        } else {
            EXPECT_EQ(std::get<Dictionary>(reply->value),
                      (Dictionary{{m_item.string(), std::string(message)}}))
                << what;
            EXPECT_TRUE(fs::exists(m_item)) << what;
        }
        if (answer == Answer::absent || answer == Answer::noBus)
            continue;
        // The version was not asked about; the move was, for the client.
        EXPECT_EQ(daemon.authority().questions(),
                  std::vector<std::string>{"dev.fenmoor.dustwick.helper.trash-system-items "
                                           "unix-process " +
                                           text->substr(0, lineEnd) +
                                           " uid=" + std::to_string(administrator) + " flags=1"})
            << what;
    }
}

TEST_F(HelperDaemonTest, MalformedRequestsCloseTheConnectionAndOthersAreStillServed) {
    const auto daemon = startDaemon(arguments());
    const std::vector<std::string> requests = {
        "\0\x20\0\0"s + std::string(64, '{'), // announces 2 MiB
        "\0\0\0\x40"s + R"({"selector":)",    // cut short
        HelperFrame::framed("{not json"),
        HelperFrame::framed(R"({"selector":"removeEverything:","arguments":[]})"),
        HelperFrame::framed(R"({"selector":"trashSystemItemsWithPaths:reply:","arguments":[[7]]})"),
        HelperFrame::framed(R"({"selector":"versionWithReply:","arguments":["extra"]})"),
    };
    const auto received = test::ChildProcess::run([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(administrator, administrator))
            return "cannot become user";
        std::string counts;
        for (const auto& request : requests) {
            const int connection = connectTo(m_socket);
            if (connection < 0)
                return "cannot connect";
            [[maybe_unused]] const ssize_t sent =
                ::send(connection, request.data(), request.size(), MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_WR);
            // Whatever comes back before the end of the connection: nothing.
            std::size_t total = 0;
            char buffer[256];
            for (ssize_t count; (count = ::read(connection, buffer, sizeof(buffer))) > 0;)
                total += static_cast<std::size_t>(count);
            ::close(connection);
            counts += std::to_string(total) + " ";
        }
        return counts;
    });
    EXPECT_EQ(received, "0 0 0 0 0 0 ");
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
}

// The daemon's standard error, the journal under systemd, one line per
// connection, each process id replaced by "N".
std::vector<std::string> auditTrail(const fs::path& log) {
    static const std::regex processID(" pid [0-9]+ ");
    std::vector<std::string> lines;
    std::ifstream stream(log);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(std::regex_replace(line, processID, " pid N "));
    return lines;
}

TEST_F(HelperDaemonTest, AuditTrailNamesEachClientEachPathAndItsResultButNoContents) {
    const fs::path log = m_root / "daemon.log";
    std::ofstream(m_item) << "contents nobody may read in the journal";
    const std::string outside = "/etc/passwd\nuid 0: forged line";
    const std::string program = "'" + fs::read_symlink("/proc/self/exe").string() + "'";
    test::HelperDaemonProcess daemon(DUSTWICK_TEST_HELPER, arguments(), -1, log);
    // Its probe is a root client, refused.
    ASSERT_TRUE(daemon.waitUntilListening(m_socket));

    EXPECT_EQ(versionAs(administrator, m_socket), "3");
    EXPECT_EQ(trashAs(administrator, {m_item, outside}),
              (Dictionary{{outside, "outside the allowed system locations"}}));
    EXPECT_EQ(daemon.exitStatusWithin(patience), 0);

    // Connections are served on threads of their own, so the probe's line
    // may come after the others.
    const std::string administratorClient = "uid " + std::to_string(administrator) + " pid N ";
    EXPECT_THAT(auditTrail(log),
                testing::UnorderedElementsAreArray(std::vector<std::string>{
                    "uid 0 pid N " + program + ": refused: root needs no helper",
                    administratorClient + program + ": version: 3",
                    administratorClient + program + ": trash 2 items: '" + m_item.string() +
                        "' moved; '/etc/passwd\\nuid 0: forged line' outside the allowed system "
                        "locations",
                }));
    EXPECT_THAT(test::readFile(log), testing::Not(testing::HasSubstr("contents nobody")));
}

TEST_F(HelperDaemonTest, JournalSaysWhenTheStartupItemToolDoesNotExist) {
    const fs::path log = m_root / "daemon.log";
    test::HelperDaemonProcess daemon(DUSTWICK_TEST_HELPER, arguments(), -1, log);
    ASSERT_TRUE(daemon.waitUntilListening(m_socket));
    const auto answer = test::ChildProcess::run([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(administrator, administrator))
            return "cannot become user";
        const auto dump = HelperCalls::tryReadBackgroundItems(m_socket);
        return !dump ? dump.error().reason : *dump ? **dump : "nil";
    });
    EXPECT_EQ(answer, "nil");
    EXPECT_EQ(daemon.exitStatusWithin(patience), 0);
    // The probe's line and this one, in either order.
    const auto trail = auditTrail(log);
    EXPECT_EQ(trail.size(), 2u);
    EXPECT_THAT(trail, testing::Contains(testing::EndsWith(": read startup items: none ('" +
                                                           (m_root / "sfltool").string() +
                                                           "' does not exist on this system)")));
}

TEST_F(HelperDaemonTest, ClientsThatLeaveWhileTheToolRunsStopItAndFreeTheirSlots) {
    // The tool runs far longer than the test; each run notes its process id.
    const fs::path pids = m_root / "pids";
    std::ofstream(m_root / "sfltool")
        << "#!/bin/sh\necho $$ >> '" << pids.string() << "'\nexec sleep 600\n";
    fs::permissions(m_root / "sfltool", fs::perms::owner_all);
    const auto daemon = startDaemon(arguments());
    const auto runs = [&] {
        std::vector<pid_t> found;
        std::ifstream stream(pids);
        for (pid_t pid = 0; stream >> pid;)
            found.push_back(pid);
        return found;
    };

    // A user's whole share of connections, each waiting for a dump, then
    // gone while the tool still runs.
    const auto left = test::ChildProcess::run([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(administrator, administrator))
            return "cannot become user";
        std::vector<FileDescriptor> connections;
        for (std::size_t index = 0; index < ConnectionSlots::perUser; ++index) {
            connections.emplace_back(connectTo(m_socket));
            if (!HelperFrame::write(
                    connections.back().get(),
                    *HelperProtocol::encodeRequest(HelperRequest::readBackgroundItems())))
                return "cannot send the request";
        }
        for (const auto deadline = Clock::now() + patience;
             runs().size() < ConnectionSlots::perUser && Clock::now() < deadline;)
            std::this_thread::sleep_for(10ms);
        return std::to_string(runs().size()) + " runs";
    });
    EXPECT_EQ(left, std::to_string(ConnectionSlots::perUser) + " runs");

    // Every slot is free again, or the daemon would not end.
    EXPECT_EQ(daemon->exitStatusWithin(patience), 0);
    for (const pid_t pid : runs())
        EXPECT_NE(::kill(pid, 0), 0) << "the tool's run " << pid << " goes on";
}

TEST_F(HelperDaemonTest, InheritedListeningSocketIsServed) {
    const fs::path inherited = m_root / "activated.socket";
    const int listening = listeningSocket(inherited);
    ASSERT_GE(listening, 0);
    const test::HelperDaemonProcess daemon(DUSTWICK_TEST_HELPER, arguments(), listening);
    ::close(listening);
    EXPECT_EQ(versionAs(administrator, inherited), "3");
    // It did not bind a socket of its own.
    EXPECT_FALSE(fs::exists(m_socket));
}

TEST_F(HelperDaemonTest, VersionRequestDoesNotEndTheProcess) {
    const auto daemon = startDaemon(arguments());
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
    EXPECT_EQ(daemon->exitStatusWithin(2 * HelperListener::exitDelay), std::nullopt);
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
}

TEST_F(HelperDaemonTest, IdleDaemonEndsAfterItsLastConnectionWhateverWasAsked) {
    constexpr auto idle = 1500ms;
    struct Case {
        std::string what;
        std::function<std::string()> client; // runs in a child as the administrator
        std::string answer;                  // what `client` answers
    };
    const std::vector<Case> cases = {
        {"connects and closes without a request",
         [&] { return std::to_string(::close(connectTo(m_socket))); }, "0"},
        {"asks only for the version",
         [&]() -> std::string {
             const auto version = HelperCalls::version(m_socket);
             return version ? *version : version.error().reason;
         },
         "3"},
    };
    for (const auto& [what, client, expected] : cases) {
        const auto daemon = startDaemon(withIdleTimeLimit(arguments(), idle));
        // Past half the idle time, so that an end counted from the start
        // would come before the one counted from this connection.
        std::this_thread::sleep_for(idle / 2);
        // The daemon counts from the end of the connection, which comes
        // after this moment (and may come before the child has reported).
        const auto connecting = Clock::now();
        const auto answer = test::ChildProcess::run([&]() -> std::string {
            if (!test::ChildProcess::becomeUser(administrator, administrator))
                return "cannot become user";
            return client();
        });
        EXPECT_EQ(answer, expected) << what;
        EXPECT_EQ(daemon->exitStatusWithin(patience), 0) << what;
        EXPECT_GE(Clock::now() - connecting, idle) << what;
        EXPECT_FALSE(fs::exists(m_socket)) << what;
    }
}

TEST_F(HelperDaemonTest, DaemonStartedWithoutAClientEndsAfterTheIdleTime) {
    // As systemd starts it again after a package upgrade: its socket handed
    // over, and nobody connecting.
    constexpr auto idle = 1500ms;
    const fs::path inherited = m_root / "activated.socket";
    const int listening = listeningSocket(inherited);
    ASSERT_GE(listening, 0);
    const auto started = Clock::now();
    test::HelperDaemonProcess daemon(DUSTWICK_TEST_HELPER, withIdleTimeLimit(arguments(), idle),
                                     listening);
    ::close(listening);
    EXPECT_EQ(daemon.exitStatusWithin(patience), 0);
    EXPECT_GE(Clock::now() - started, idle);
}

TEST_F(HelperDaemonTest, TrashRequestEndsTheProcessAboutOneSecondLater) {
    const auto daemon = startDaemon(arguments());
    const auto sent = Clock::now();
    EXPECT_EQ(trashAs(administrator, {}), Dictionary{});
    EXPECT_EQ(daemon->exitStatusWithin(patience), 0);
    EXPECT_GE(Clock::now() - sent, HelperListener::exitDelay);
    // A daemon that bound its own socket takes it away.
    EXPECT_FALSE(fs::exists(m_socket));
}

TEST_F(HelperDaemonTest, ExitWaitsForARequestStillBeingServed) {
    // The read request is still running when the trash request's exit falls
    // due; it must still get its reply.
    std::ofstream(m_root / "sfltool") << "#!/bin/sh\ntouch '" << (m_root / "started").string()
                                      << "'\nsleep 2\nprintf 'dump text'\n";
    fs::permissions(m_root / "sfltool", fs::perms::owner_all);
    const auto daemon = startDaemon(arguments());

    test::ChildProcess reader([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(administrator, administrator))
            return "cannot become user";
        return HelperCalls::readBackgroundItems(m_socket).value_or("nothing");
    });
    for (const auto deadline = Clock::now() + patience;
         !fs::exists(m_root / "started") && Clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(m_root / "started"));

    EXPECT_EQ(trashAs(administrator, {}), Dictionary{});
    EXPECT_EQ(reader.result(), "dump text");
    EXPECT_EQ(daemon->exitStatusWithin(patience), 0);
}

TEST_F(HelperDaemonTest, OneUserHoldsAtMostFourConnectionsWhileOthersAreServed) {
    // Held connections stay open far longer than the test takes.
    const auto daemon = startDaemon(arguments(60s));
    Notice holding;
    Notice done;
    test::ChildProcess holder([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(ordinaryUser, ordinaryUser))
            return "cannot become user";
        std::vector<FileDescriptor> held;
        for (std::size_t index = 0; index < 4; ++index)
            held.emplace_back(connectTo(m_socket));
        // One more: closed at once, not held until the time limit.
        const FileDescriptor fifth(connectTo(m_socket));
        const timeval timeout{patience.count(), 0};
        ::setsockopt(fifth.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        char byte = 0;
        const ssize_t received = ::read(fifth.get(), &byte, 1);
        std::string result = received == 0 ? "fifth closed;" : "fifth not closed;";
        holding.give();
        done.await();
        for (const auto& connection : held)
            result += closedByDaemon(connection.get()) ? " closed" : " held";
        return result;
    });
    holding.await();
    EXPECT_EQ(versionAs(administrator, m_socket), "3");
    done.give();
    EXPECT_EQ(holder.result(), "fifth closed; held held held held");
}

TEST_F(HelperDaemonTest, RequestsSentAtATrickleAreCutOffAndTheDaemonStillEnds) {
    const auto daemon = startDaemon(arguments(500ms));
    Notice connected;
    test::ChildProcess slowClients([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(ordinaryUser, ordinaryUser))
            return "cannot become user";
        std::vector<FileDescriptor> connections;
        std::vector<int> descriptors;
        for (std::size_t index = 0; index < 4; ++index) {
            connections.emplace_back(connectTo(m_socket));
            descriptors.push_back(connections.back().get());
            // A request of 1 KiB announced, then a byte of it now and then,
            // each well within any limit on a single read.
            [[maybe_unused]] const ssize_t sent =
                ::send(descriptors.back(), "\0\0\x04\0", 4, MSG_NOSIGNAL);
        }
        connected.give();
        const std::size_t closed = trickle(
            descriptors,
            [](int connection) {
                [[maybe_unused]] const ssize_t sent =
                    ::send(connection, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            },
            3 * patience);
        return std::to_string(closed) + " of 4 closed";
    });
    connected.await();
    // Accepted after the slow clients, whose connections the exit waits for.
    EXPECT_EQ(trashAs(administrator, {}), Dictionary{});
    EXPECT_EQ(daemon->exitStatusWithin(patience), 0);
    EXPECT_EQ(slowClients.result(), "4 of 4 closed");
}

TEST_F(HelperDaemonTest, ReplyTakenInAtATrickleIsCutOffAndTheDaemonStillEnds) {
    constexpr std::size_t dumpSize = 8 << 20; // far more than the socket's buffers hold
    std::ofstream(m_root / "sfltool")
        << "#!/bin/sh\nhead -c " << dumpSize << " /dev/zero | tr '\\0' x\n";
    fs::permissions(m_root / "sfltool", fs::perms::owner_all);
    const auto daemon = startDaemon(arguments(500ms));

    const auto outcome = test::ChildProcess::run([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(administrator, administrator))
            return "cannot become user";
        const FileDescriptor connection(connectTo(m_socket));
        if (!HelperFrame::write(connection.get(), *HelperProtocol::encodeRequest(
                                                      HelperRequest::readBackgroundItems())))
            return "cannot send the request";
        // 16 KiB every 100 ms: each write of the daemon's goes on, the
        // whole reply would take nearly a minute.
        std::size_t received = 0;
        const std::size_t closed = trickle(
            {connection.get()},
            [&received](int descriptor) {
                char buffer[16 << 10];
                const ssize_t count = ::recv(descriptor, buffer, sizeof(buffer), MSG_DONTWAIT);
                received += count > 0 ? static_cast<std::size_t>(count) : 0;
            },
            3 * patience);
        if (closed == 0)
            return "still open";
        return received < dumpSize ? "cut off" : "whole reply taken in";
    });
    EXPECT_EQ(outcome, "cut off");
    EXPECT_EQ(daemon->exitStatusWithin(patience), 0);
}

} // namespace
} // namespace dustwick
