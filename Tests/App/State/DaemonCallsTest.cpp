// SPDX-License-Identifier: MIT
// The window's one way to the daemon, end to end over a real socket: the
// calls of RemovalServices as the state makes them on its pools, against the
// daemon's test variant, which serves this test program, and against a
// stand-in that fails after replying.
#include "Protocol/HelperFrame.h"
#include "Protocol/HelperProtocol.h"
#include "Protocol/HelperReply.h"
#include "Remove/RemovalServices.h"
#include "Support/ChildProcess.h"
#include "Support/HelperDaemonProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef DUSTWICK_TEST_HELPER
#error "DUSTWICK_TEST_HELPER must name the test variant of the daemon"
#endif

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string connectionFailed(HelperProtocol::connectionFailedMessage);

// The services of a window whose daemon is enabled and listens at `socket`.
RemovalServices servicesFor(const fs::path& socket) {
    return RemovalServices(Locations(), true, HelperEndpoint::at(socket, "/"));
}

std::string text(const HelperReply::Dictionary& reply) {
    std::string result;
    for (const auto& [path, message] : reply)
        result += path + ": " + message + "\n";
    return result;
}

std::string text(const std::optional<std::string>& dump) {
    return dump.value_or("nothing");
}

TEST(DaemonCallsWithoutDaemonTest, EveryPathCarriesTheConnectionFailureAndTheReadHasNothing) {
    test::TemporaryFolder folder;
    const fs::path socket = folder.path() / "helper.socket";
    const RemovalServices services = servicesFor(socket);
    EXPECT_EQ(services.trashSystemItems({"/Library/Caches/a", "/Applications/B.app"}),
              (HelperReply::Dictionary{{"/Applications/B.app", connectionFailed},
                                       {"/Library/Caches/a", connectionFailed}}));
    EXPECT_EQ(services.readBackgroundItems(), std::nullopt);
}

// The daemon's test variant serves this test program; it refuses root
// clients, so the client runs in a child as the unprivileged user, which the
// daemon counts as administrator or not as the test asks.
class DaemonCallsTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the client trusts only a daemon running as root, and the daemon "
                            "serves only clients that are not root: needs root";
        // The client's user must reach the socket; the client trusts it only
        // in a folder that only root may change.
        test::makeReachable(m_folder.path());
        fs::create_directory(m_folder.path() / "Applications");
        std::ofstream(m_folder.path() / "sfltool") << "#!/bin/sh\nprintf 'the dump'\n";
        fs::permissions(m_folder.path() / "sfltool", fs::perms::owner_all);
    }

    std::unique_ptr<test::HelperDaemonProcess> startDaemon(bool clientIsAdministrator) const {
        std::vector<std::string> arguments = {
            "--socket",          m_socket.string(),
            "--allow-client",    fs::read_symlink("/proc/self/exe").string(),
            "--applications",    (m_folder.path() / "Applications").string(),
            "--background-tool", (m_folder.path() / "sfltool").string()};
        if (clientIsAdministrator)
            arguments.insert(arguments.end(),
                             {"--administrator", std::to_string(test::unprivilegedUserID)});
        auto daemon = std::make_unique<test::HelperDaemonProcess>(DUSTWICK_TEST_HELPER, arguments);
        EXPECT_TRUE(daemon->waitUntilListening(m_socket));
        return daemon;
    }

    // What `call` makes of a client of the test's socket, in a child that
    // runs as the unprivileged user.
    std::string
    asUnprivilegedClient(const std::function<std::string(const RemovalServices&)>& call) const {
        return test::runAsUnprivilegedUser([&] { return call(servicesFor(m_socket)); });
    }

    test::TemporaryFolder m_folder;
    fs::path m_socket = m_folder.path() / "helper.socket";
};

TEST_F(DaemonCallsTest, EmptyTrashCallMakesTheRoundTripAndAnswersNothingToReport) {
    const auto daemon = startDaemon(true);
    EXPECT_EQ(asUnprivilegedClient([](const RemovalServices& services) {
                  return "answered: " + text(services.trashSystemItems({}));
              }),
              "answered: ");
    // The daemon ends about a second after it has answered a trash request:
    // the request reached it.
    EXPECT_EQ(daemon->exitStatusWithin(10s), 0);
}

TEST_F(DaemonCallsTest, ReadAnsweredNilIsNothingAsForAFailedConnection) {
    const auto read = [](const RemovalServices& services) {
        return text(services.readBackgroundItems());
    };
    // Nothing listens yet.
    EXPECT_EQ(asUnprivilegedClient(read), "nothing");
    for (const bool administrator : {true, false}) {
        fs::remove(m_socket);
        const auto daemon = startDaemon(administrator);
        // Only an administrator gets the dump; anybody else nil.
        EXPECT_EQ(asUnprivilegedClient(read), administrator ? "the dump" : "nothing");
        EXPECT_EQ(daemon->exitStatusWithin(10s), 0) << "the daemon did not answer the read";
    }
}

// A stand-in daemon in a child of this (root) process: takes one request,
// replies with `reply`, starts a second frame and dies before finishing it.
class DaemonThatDiesAfterReplying {
public:
    DaemonThatDiesAfterReplying(const fs::path& socket, const std::string& reply) {
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
                  0);
        EXPECT_EQ(::listen(m_listening, 1), 0);
        m_child.emplace([this, reply]() -> std::string {
            const int connection = ::accept(m_listening, nullptr, nullptr);
            if (HelperFrame::read(connection, HelperProtocol::maximumRequestSize)) {
                const std::string bytes =
                    HelperFrame::framed(reply) + HelperFrame::framed(reply).substr(0, 6);
                [[maybe_unused]] const ssize_t sent =
                    ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            ::raise(SIGKILL);
            return {};
        });
    }
    ~DaemonThatDiesAfterReplying() {
        m_child.reset();
        ::close(m_listening);
    }

private:
    int m_listening = -1;
    std::optional<test::ChildProcess> m_child;
};

TEST(DaemonCallsReplyTest, ReplyThatArrivedStandsWhenTheConnectionThenFails) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the client trusts only a daemon running as root: needs root";
    test::TemporaryFolder folder;
    const fs::path socket = folder.path() / "helper.socket";
    const RemovalServices services = servicesFor(socket);
    {
        const DaemonThatDiesAfterReplying daemon(socket, R"({"reply":{"/a":"first"}})");
        EXPECT_EQ(services.trashSystemItems({"/a", "/b"}),
                  (HelperReply::Dictionary{{"/a", "first"}}));
    }
    fs::remove(socket);
    const DaemonThatDiesAfterReplying daemon(socket, R"({"reply":"the dump"})");
    EXPECT_EQ(services.readBackgroundItems(), "the dump");
}

} // namespace
} // namespace dustwick
