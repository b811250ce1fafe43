// SPDX-License-Identifier: MIT
#include "App/Desktop/FeedDownload.h"

#include "App/Desktop/Appcast.h"
#include "FeedServer.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace dustwick {
namespace {

using namespace std::chrono_literals;
using test::FeedServer;
using Body = FeedServer::Answer::Body;

// One network manager and one local FeedServer, shared by every read within a test.
class FeedDownloadTest : public testing::Test {
protected:
    // What reading `feed` gives, once it has finished.
    FeedDownload::Result read(const QUrl& feed, std::chrono::milliseconds timeout = 10s) {
        // The spy is attached only after construction, so this relies on finished being emitted
        // later from the event loop, also for addresses refused without any request.
        FeedDownload download(network, feed, timeout);
        QSignalSpy finished(&download, &FeedDownload::finished);
        // Twenty seconds, well above the default ten-second timeout, so a download that never
        // finishes shows up as a failed wait.
        EXPECT_TRUE(finished.wait(20'000)) << feed.toString().toStdString();
        // Exactly once, also when the reply ends after a refusal.
        QTest::qWait(20);
        EXPECT_EQ(finished.size(), 1);
        if (finished.isEmpty())
            return tl::make_unexpected(QStringLiteral("no result"));
        // The first argument of the only emission is the Result: the body on success, otherwise
        // the error text.
        return finished.front().front().value<FeedDownload::Result>();
    }

    // Only a substring is checked, so the full message may carry more text around the reason.
    static void expectFailure(const FeedDownload::Result& result, const char* reason) {
        ASSERT_FALSE(result) << reason;
        EXPECT_TRUE(result.error().contains(QString::fromUtf8(reason)))
            << result.error().toStdString();
    }

    QNetworkAccessManager network;
    FeedServer server;
};

TEST_F(FeedDownloadTest, ReadsTheBodyUpToTheLimitWithOrWithoutItsLength) {
    // Exactly maxBytes must still be read whole: the limit is inclusive.
    const QByteArray full(Appcast::maxBytes, 'x');
    for (const Body kind : {Body::sized, Body::unsized}) {
        server.answer(QStringLiteral("/feed.xml"), FeedServer::feed("<rss/>", kind));
        server.answer(QStringLiteral("/full.xml"), FeedServer::feed(full, kind));
        EXPECT_EQ(read(server.url(QStringLiteral("/feed.xml"))), QByteArray("<rss/>"));
        EXPECT_EQ(read(server.url(QStringLiteral("/full.xml"))), full);
    }
}

TEST_F(FeedDownloadTest, CutsOffABodyOverTheLimitAsItArrives) {
    // One byte over the limit, sent with and without its length.
    const QByteArray over(Appcast::maxBytes + 1, 'x');
    server.answer(QStringLiteral("/declared.xml"), FeedServer::feed(over, Body::sized));
    server.answer(QStringLiteral("/undeclared.xml"), FeedServer::feed(over, Body::unsized));
    // An answer that never ends can only be refused while it arrives.
    server.answer(QStringLiteral("/endless.xml"), FeedServer::feed({}, Body::endless));
    for (const char* path : {"/declared.xml", "/undeclared.xml", "/endless.xml"}) {
        SCOPED_TRACE(path);
        expectFailure(read(server.url(QLatin1String(path))), "larger than 1 MiB");
    }
}

TEST_F(FeedDownloadTest, SaysWhatWentWrongWithTheServer) {
    // Fields not named keep their defaults.
    server.answer(QStringLiteral("/broken.xml"),
                  {.status = 500, .reason = "Internal Server Error", .body = "oops"});
    expectFailure(read(server.url(QStringLiteral("/broken.xml"))),
                  "answered “500 Internal Server Error”");
    // No answer is registered for this path, so the server answers 404.
    expectFailure(read(server.url(QStringLiteral("/missing.xml"))), "answered “404 Not Found”");
    expectFailure(read(FeedServer::nowhere()), "could not be read: Connection refused");
}

TEST_F(FeedDownloadTest, GivesUpOnAServerThatDoesNotAnswerInTime) {
    // The server never answers; the 300 ms timeout keeps the test short.
    server.answer(QStringLiteral("/silent.xml"), {.kind = Body::none});
    expectFailure(read(server.url(QStringLiteral("/silent.xml")), 300ms), "did not answer in time");
}

TEST_F(FeedDownloadTest, FollowsRedirectsOnlyToAllowedAddresses) {
    server.answer(QStringLiteral("/feed.xml"), FeedServer::feed("<rss/>"));
    server.answer(QStringLiteral("/moved.xml"), FeedServer::redirect("/feed.xml"));
    // The redirect is followed, and the requests show both paths, in that order.
    EXPECT_EQ(read(server.url(QStringLiteral("/moved.xml"))), QByteArray("<rss/>"));
    EXPECT_EQ(server.requests(),
              (QStringList{QStringLiteral("/moved.xml"), QStringLiteral("/feed.xml")}));

    for (const QByteArray& target :
         {QByteArray("file:///etc/passwd"), QByteArray("ftp://127.0.0.1/feed.xml"),
          QByteArray("data:text/xml,<rss/>"), QByteArray("http://example.org/feed.xml")}) {
        SCOPED_TRACE(target.toStdString());
        server.answer(QStringLiteral("/elsewhere.xml"), FeedServer::redirect(target));
        expectFailure(read(server.url(QStringLiteral("/elsewhere.xml"))), "not allowed");
    }
    // Still only the one request from the first read: no refused redirect led back to the feed.
    EXPECT_EQ(server.requests().count(QStringLiteral("/feed.xml")), 1);

    // A chain longer than five redirects is cut.
    for (int step = 0; step < 7; ++step)
        server.answer(QStringLiteral("/step%1.xml").arg(step),
                      FeedServer::redirect("/step" + QByteArray::number(step + 1) + ".xml"));
    // step0 leads to step1, step1 to step2 and so on; the refusal is expected before step7, which
    // has no answer registered, is ever reached.
    expectFailure(read(server.url(QStringLiteral("/step0.xml"))), "redirected the check too often");
}

TEST_F(FeedDownloadTest, ReadsOnlyFromHttpsOrTheLoopback) {
    struct Case {
        const char* address;
        bool allowed;
    };
    for (const Case& c : {
             Case{"https://updates.example.org/feed.xml", true},
             Case{"HTTPS://updates.example.org/feed.xml", true},
             Case{"http://127.0.0.1:8080/feed.xml", true},
             Case{"http://[::1]/feed.xml", true},
             Case{"http://updates.example.org/feed.xml", false},
             Case{"http://localhost/feed.xml", false},
             Case{"http://127.0.0.1.example.org/feed.xml", false},
             Case{"ftp://updates.example.org/feed.xml", false},
             Case{"file:///srv/feed.xml", false},
             Case{"https:///feed.xml", false},
             Case{"feed.xml", false},
         })
        EXPECT_EQ(FeedDownload::isAllowedAddress(QUrl(QLatin1String(c.address))), c.allowed)
            << c.address;

    // isAllowedRedirect takes the address redirected from, then the address redirected to.
    const QUrl secure(QStringLiteral("https://updates.example.org/feed.xml"));
    const QUrl local(QStringLiteral("http://127.0.0.1/feed.xml"));
    EXPECT_TRUE(
        FeedDownload::isAllowedRedirect(secure, QUrl(QStringLiteral("https://cdn.example/f"))));
    // Moving from the loopback up to https is allowed.
    EXPECT_TRUE(FeedDownload::isAllowedRedirect(local, secure));
    EXPECT_TRUE(FeedDownload::isAllowedRedirect(local, local));
    // Never from https down to plain http, not even on the loopback.
    EXPECT_FALSE(FeedDownload::isAllowedRedirect(secure, local));

    // A feed address that is not allowed is refused without a request.
    expectFailure(read(QUrl(QStringLiteral("http://updates.example.org/feed.xml"))),
                  "not a secure (https) address");
    // An empty address is refused with the same message as plain http to a remote host.
    expectFailure(read(QUrl()), "not a secure (https) address");
}

} // namespace
} // namespace dustwick
