// SPDX-License-Identifier: MIT
#include "Remove/HelperTransport.h"

#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"
#include "Remove/HelperCalls.h"
#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using Kind = HelperFailure::Kind;

// Creates a Unix stream socket bound to `path` but not yet listening, so each caller picks its own
// backlog. If bind fails, for example because a file already sits at the path, it closes the
// socket and returns -1. The address is zeroed and strncpy copies at most sizeof-1 bytes, so
// sun_path always ends in a null.
int boundSocket(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Sends once and ignores how much went out. MSG_NOSIGNAL makes a peer that has already closed
// produce an error return instead of SIGPIPE, which would otherwise end the whole test process.
void sendBytes(int connection, const std::string& bytes) {
    [[maybe_unused]] const ssize_t written =
        ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// A stand-in for the daemon, in this (root) process: answers every
// connection with `respond` on a thread of its own and records the request
// payloads it received.
class FakeDaemon {
public:
    using Respond = std::function<void(int connection, const std::optional<std::string>& request)>;

    // Binds, listens with a backlog of 8, then starts serve() on its own thread. Failures are
    // non-fatal EXPECTs, so the test goes on and fails at its own assertions. Binding fails on an
    // existing path, so tests that build a second daemon on the same socket remove the file first.
    FakeDaemon(const fs::path& socketPath, Respond respond)
        : m_listening(boundSocket(socketPath)), m_respond(std::move(respond)) {
        EXPECT_GE(m_listening, 0);
        EXPECT_EQ(::listen(m_listening, 8), 0);
        m_thread = std::thread([this] { serve(); });
    }
    // shutdown must come before join: it makes the blocked accept() return an error, which ends
    // serve(). Closing the descriptor only after join keeps it from being reused while the thread
    // still reads it.
    ~FakeDaemon() {
        // Wakes the blocked accept().
        ::shutdown(m_listening, SHUT_RDWR);
        m_thread.join();
        ::close(m_listening);
    }

    // Returns a copy taken under the mutex, because serve() appends on the other thread.
    std::vector<std::optional<std::string>> requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Handles connections one at a time until accept fails, which only happens after shutdown in
    // the destructor. Each request is read as one frame of at most maximumRequestSize; nullopt
    // means no valid frame. The request is recorded before `respond` runs, so once a client has
    // its reply, requests() already lists it. Closing the connection is the end of the reply,
    // including for responders that send nothing.
    void serve() {
        for (;;) {
            const int connection = ::accept(m_listening, nullptr, nullptr);
            if (connection < 0)
                return;
            const auto request = HelperFrame::read(connection, HelperProtocol::maximumRequestSize);
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            m_respond(connection, request);
            ::close(connection);
        }
    }

    int m_listening;
    Respond m_respond;
    // mutable so the const requests() can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::optional<std::string>> m_requests;
    // The thread is started in the constructor body, after every other member exists.
    std::thread m_thread;
};

// A responder that ignores the request and answers with `payload` as one frame.
FakeDaemon::Respond replying(const std::string& payload) {
    return [payload](int connection, const std::optional<std::string>&) {
        sendBytes(connection, HelperFrame::framed(payload));
    };
}

// The client trusts only a daemon that runs as root behind a folder that
// only root may change, so the stand-in for the daemon has to be root too.
class HelperTransportTest : public ::testing::Test {
protected:
    // Skips every test in the fixture when not running as root.
    void SetUp() override {
        if (!test::runsAsRoot())
            GTEST_SKIP() << "the client's peer checks trust only a daemon that runs as root "
                            "behind a root-owned folder, which needs root";
    }

    test::TemporaryFolder m_folder;
    // Initialised after m_folder, which is declared first, so the folder already exists.
    fs::path m_socket = m_folder.path() / "helper.socket";
};

TEST_F(HelperTransportTest, TrustedDaemonsReplyIsTheResult) {
    const FakeDaemon daemon(m_socket, replying(R"({"reply":"3"})"));
    // Two calls, one through HelperTransport::call and one through HelperCalls::version. Each
    // opens its own connection, so the daemon records the same version request twice, in order.
    const auto reply = HelperTransport::call(HelperRequest::version(), m_socket);
    ASSERT_TRUE(reply) << reply.error().reason;
    EXPECT_EQ(*reply, HelperReply{"3"});
    EXPECT_EQ(HelperCalls::version(m_socket), "3");
    const auto versionRequest = HelperProtocol::encodeRequest(HelperRequest::version());
    EXPECT_EQ(daemon.requests(),
              (std::vector<std::optional<std::string>>{versionRequest, versionRequest}));
}

TEST_F(HelperTransportTest, TrashCallSendsEachPathAsIsAndReturnsTheDaemonsReply) {
    const FakeDaemon daemon(
        m_socket,
        replying(R"({"reply":{"/Applications/Tool":"outside the allowed system locations"}})"));
    // The "..", the duplicate of b and the trailing slash all reach the daemon unchanged, because
    // the client normalises nothing. The reply is passed through as the daemon gave it, naming
    // only /Applications/Tool.
    const std::vector<fs::path> urls = {"/Library/Caches/../Caches/b", "/Applications/Tool",
                                        "/Library/Caches/b/"};
    const auto messages = HelperCalls::trashSystemItems(urls, m_socket);
    EXPECT_EQ(messages, (HelperReply::Dictionary{
                            {"/Applications/Tool", "outside the allowed system locations"}}));
    ASSERT_EQ(daemon.requests().size(), 1u);
    // value_or("") keeps a request the daemon could not read from throwing in value(), so it fails
    // the comparison instead.
    EXPECT_EQ(HelperProtocol::decodeRequest(daemon.requests()[0].value_or("")),
              HelperRequest::trashSystemItems(
                  {"/Library/Caches/../Caches/b", "/Applications/Tool", "/Library/Caches/b/"}));
}

TEST_F(HelperTransportTest, EmptyTrashCallStillMakesTheRoundTrip) {
    // An empty path list is still sent, and the empty dictionary comes from the daemon, not from a
    // shortcut in the client.
    const FakeDaemon daemon(m_socket, replying(R"({"reply":{}})"));
    EXPECT_EQ(HelperCalls::trashSystemItems({}, m_socket), HelperReply::Dictionary{});
    ASSERT_EQ(daemon.requests().size(), 1u);
    EXPECT_EQ(HelperProtocol::decodeRequest(daemon.requests()[0].value_or("")),
              HelperRequest::trashSystemItems({}));
}

TEST_F(HelperTransportTest, ReadCallReturnsTheDumpOrNothingForNil) {
    {
        const FakeDaemon daemon(m_socket, replying(R"({"reply":"dump text"})"));
        EXPECT_EQ(HelperCalls::readBackgroundItems(m_socket), "dump text");
        EXPECT_EQ(HelperCalls::tryReadBackgroundItems(m_socket), "dump text");
    }
    fs::remove(m_socket);
    const FakeDaemon daemon(m_socket, replying(R"({"reply":null})"));
    // readBackgroundItems gives nullopt both for failure and for the daemon's null; only
    // tryReadBackgroundItems tells them apart.
    EXPECT_EQ(HelperCalls::readBackgroundItems(m_socket), std::nullopt);
    // The daemon's nil is an answer, not a failure.
    const auto answer = HelperCalls::tryReadBackgroundItems(m_socket);
    ASSERT_TRUE(answer) << answer.error().reason;
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_EQ(daemon.requests().size(), 2u);
}

TEST_F(HelperTransportTest, ReplyReadWholeStandsWhateverFollowsOnTheConnection) {
    // Two whole frames followed by bytes that are not a frame. The client reads exactly one frame
    // and never looks at the rest, so the result is "first".
    const FakeDaemon daemon(m_socket, [](int connection, const std::optional<std::string>&) {
        sendBytes(connection, HelperFrame::framed(R"({"reply":{"/a":"first"}})") +
                                  HelperFrame::framed(R"({"reply":{"/a":"second"}})") +
                                  "\xff garbage");
    });
    EXPECT_EQ(HelperCalls::trashSystemItems({"/a"}, m_socket),
              (HelperReply::Dictionary{{"/a", "first"}}));
}

TEST_F(HelperTransportTest, EveryFailedConnectionGivesTheFallback) {
    const std::vector<std::pair<std::string, FakeDaemon::Respond>> daemons = {
        {"closes without a reply", [](int, const std::optional<std::string>&) {}},
        {"announces a reply over the limit",
         [](int connection, const std::optional<std::string>&) {
             // One byte over the reply limit, written as a 4-byte most-significant-first length,
             // followed by a single body byte. The client has to refuse on the announced length
             // alone.
             const auto length = static_cast<std::uint32_t>(HelperProtocol::maximumReplySize + 1);
             const std::string header = {static_cast<char>(length >> 24),
                                         static_cast<char>(length >> 16),
                                         static_cast<char>(length >> 8), static_cast<char>(length)};
             sendBytes(connection, header + "{");
         }},
        {"cuts its reply short",
         [](int connection, const std::optional<std::string>&) {
             // A prefix of a valid frame, so the connection closes before all the announced bytes
             // arrive.
             sendBytes(connection, HelperFrame::framed(R"({"reply":{}})").substr(0, 8));
         }},
        {"replies something that is not JSON", replying("{reply}")},
        {"replies with the wrong shape", replying(R"({"reply":["/a"]})")},
    };
    const std::vector<fs::path> urls = {"/Library/Caches/a", "/Library/Caches/b"};
    // The fallback maps every requested path to "helper connection failed", in place of a reply.
    const HelperReply::Dictionary fallback = {{"/Library/Caches/a", "helper connection failed"},
                                              {"/Library/Caches/b", "helper connection failed"}};
    for (const auto& [what, respond] : daemons) {
        // A fresh daemon per case; the previous one's socket file is removed so bind can succeed.
        fs::remove(m_socket);
        const FakeDaemon daemon(m_socket, respond);
        EXPECT_EQ(HelperCalls::trashSystemItems(urls, m_socket), fallback) << what;
        EXPECT_EQ(HelperCalls::readBackgroundItems(m_socket), std::nullopt) << what;
        const auto answer = HelperCalls::tryReadBackgroundItems(m_socket);
        ASSERT_FALSE(answer) << what;
        EXPECT_EQ(answer.error().kind, Kind::noUsableReply) << what;
        // Three calls mean three connections, and each request was received. The failures
        // therefore all came from the reply side.
        EXPECT_EQ(daemon.requests().size(), 3u) << what;
    }
}

TEST_F(HelperTransportTest, MissingDaemonGivesTheFallback) {
    // With no socket file, connect fails with ENOENT; the strict call reports the path and the
    // strerror text.
    EXPECT_EQ(HelperCalls::trashSystemItems({"/Library/Caches/a"}, m_socket),
              (HelperReply::Dictionary{{"/Library/Caches/a", "helper connection failed"}}));
    EXPECT_EQ(HelperCalls::readBackgroundItems(m_socket), std::nullopt);
    const auto answer = HelperCalls::tryReadBackgroundItems(m_socket);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(),
              (HelperFailure{Kind::noConnection, "cannot connect to " + m_socket.string() +
                                                     ": No such file or directory"}));
}

// listen() without accept(): connect succeeds into the backlog and the small request fits in the
// socket buffer. The send therefore completes and the call then waits for a reply until the 100 ms
// limit.
TEST_F(HelperTransportTest, DaemonThatNeverRepliesEndsTheVersionAndReadCallsAtTheTimeLimit) {
    // Connections queue up on the socket and their requests fit into its
    // buffer; nobody ever takes them.
    const int listening = boundSocket(m_socket);
    ASSERT_GE(listening, 0);
    ASSERT_EQ(::listen(listening, 8), 0);

    const auto version = HelperCalls::version(m_socket, 100ms);
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error(), (HelperFailure{Kind::timedOut, "no reply within the time limit"}));
    const auto dump = HelperCalls::tryReadBackgroundItems(m_socket, 100ms);
    ASSERT_FALSE(dump);
    EXPECT_EQ(dump.error().kind, Kind::timedOut);
    // The lenient read folds the timeout into nullopt.
    EXPECT_EQ(HelperCalls::readBackgroundItems(m_socket, 100ms), std::nullopt);
    ::close(listening);
}

TEST_F(HelperTransportTest, DaemonWithNoRoomForAnotherConnectionEndsEveryCallAtTheTimeLimit) {
    // A backlog of none takes one connection; every further connect waits.
    const int listening = boundSocket(m_socket);
    ASSERT_GE(listening, 0);
    ASSERT_EQ(::listen(listening, 0), 0);
    const sockaddr_un address = [&] {
        sockaddr_un result{};
        result.sun_family = AF_UNIX;
        std::strncpy(result.sun_path, m_socket.c_str(), sizeof(result.sun_path) - 1);
        return result;
    }();
    std::vector<int> queued;
    for (bool room = true; room && queued.size() < 16;) {
        queued.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        room = ::connect(queued.back(), reinterpret_cast<const sockaddr*>(&address),
                         sizeof(address)) == 0;
        // errno is only read when the connect failed, because of the short-circuit. Any error
        // other than EAGAIN stops the test.
        ASSERT_TRUE(room || errno == EAGAIN) << std::strerror(errno);
    }

    // The client's own connect finds no room. It gives up at the limit while connecting, and the
    // message names the socket.
    const auto version = HelperCalls::version(m_socket, 100ms);
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error(), (HelperFailure{Kind::timedOut, "no room at " + m_socket.string() +
                                                                  " within the time limit"}));
    // A trash call's request was never sent: its time limit applies.
    const auto trash = HelperCalls::tryTrashSystemItems({"/Library/Caches/a"}, m_socket, 100ms);
    ASSERT_FALSE(trash);
    EXPECT_EQ(trash.error().kind, Kind::timedOut);
    // Closing the queued clients and then the listener releases the backlog.
    for (const int connection : queued)
        ::close(connection);
    ::close(listening);
}

TEST_F(HelperTransportTest, TrashReplyOnceTheRequestIsSentMayTakeLongerThanTheTimeLimit) {
    // Answers well after the calls' limit: a long hand-over.
    const FakeDaemon daemon(m_socket, [](int connection, const std::optional<std::string>&) {
        std::this_thread::sleep_for(300ms);
        sendBytes(connection, HelperFrame::framed(R"({"reply":{"/a":"moved late"}})"));
    });
    // The trash request was fully sent, so the limit no longer applies and the late reply is the
    // result.
    EXPECT_EQ(HelperCalls::tryTrashSystemItems({"/a"}, m_socket, 20ms),
              (HelperReply::Dictionary{{"/a", "moved late"}}));
    // The read call's limit covers waiting for the reply, so it times out. The daemon thread is
    // still asleep for this second connection, and the destructor's join waits for it to finish.
    const auto dump = HelperCalls::tryReadBackgroundItems(m_socket, 20ms);
    ASSERT_FALSE(dump);
    EXPECT_EQ(dump.error().kind, Kind::timedOut);
}

TEST_F(HelperTransportTest, DaemonBehindAFolderOthersMayWriteIsNotTrusted) {
    struct Case {
        mode_t mode;
        uid_t owner;
    };
    // Cases: group-writable, other-writable, and root-writable-only but owned by uid 65534. In
    // each case the group is set to 0.
    const std::vector<Case> cases = {{0775, 0}, {0757, 0}, {0755, 65534}};
    const fs::path folder = m_folder.path() / "run";
    const fs::path socket = folder / "helper.socket";
    for (const auto& [mode, owner] : cases) {
        // The daemon binds inside the folder before the folder's mode and owner change, so a live
        // socket is there to be refused.
        fs::create_directory(folder);
        const FakeDaemon daemon(socket, replying(R"({"reply":"3"})"));
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        ASSERT_EQ(::chown(folder.c_str(), owner, 0), 0);
        const auto reply = HelperTransport::call(HelperRequest::version(), socket);
        EXPECT_FALSE(reply) << std::oct << mode << " owned by " << std::dec << owner;
        // Refused before connecting: the daemon never saw the client.
        EXPECT_TRUE(daemon.requests().empty());
        // Removes the folder and its socket file while the daemon still runs. The daemon's
        // destructor runs at the end of the iteration, and the next iteration creates the folder
        // again.
        fs::remove_all(folder);
    }
}

TEST_F(HelperTransportTest, DaemonNotRunningAsRootIsNotTrusted) {
    // Bound by root in the root-reserved folder, but listened on by a process
    // that gave up root first: the credentials on the socket are that user's.
    const int listening = boundSocket(m_socket);
    ASSERT_GE(listening, 0);
    // The child writes one byte once it listens, so the parent connects only after listen().
    // Because the parent closes its write end, a child that dies early gives read() 0 and the
    // ASSERT fails.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    test::ChildProcess impostor([&]() -> std::string {
        if (!test::ChildProcess::becomeUser(65534, 65534) || ::listen(listening, 1) != 0)
            return "cannot listen";
        ::close(ready[0]);
        [[maybe_unused]] const ssize_t written = ::write(ready[1], "!", 1);
        ::close(ready[1]);
        // The client closes without sending, so the child's frame read fails and it reports "no
        // request".
        const int connection = ::accept(listening, nullptr, nullptr);
        if (!HelperFrame::read(connection, HelperProtocol::maximumRequestSize))
            return "no request";
        sendBytes(connection, HelperFrame::framed(R"({"reply":"3"})"));
        return "request served";
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    // Peer credentials on a Unix socket carry the listener's user, here 65534, so the client
    // refuses before sending.
    const auto reply = HelperTransport::call(HelperRequest::version(), m_socket);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(),
              (HelperFailure{Kind::noConnection, "the daemon does not run as root"}));
    // Refused before the request was sent.
    EXPECT_EQ(impostor.result(), "no request");
    ::close(listening);
}

} // namespace
} // namespace dustwick
