// SPDX-License-Identifier: MIT
#include "App/Desktop/Updater.h"

#include "FeedServer.h"
#include "Support/TemporaryFolder.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

namespace dustwick {
namespace {

using namespace std::chrono_literals;
using test::FeedServer;

// Builds a one-item feed by splicing `version` and `download` into fixed XML; the release-notes
// link is always the same.
QByteArray feedOffering(const QByteArray& version, const QByteArray& download) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:dustwick="https://dustwick.fenmoor.dev/xml-namespaces/appcast">
  <channel>
    <item>
      <dustwick:version>)" +
           version + R"(</dustwick:version>
      <dustwick:releaseNotesLink>https://example.org/notes.html</dustwick:releaseNotesLink>
      <enclosure url=")" +
           download + R"(" type="application/gzip"/>
    </item>
  </channel>
</rss>
)";
}

// Each test gets a fresh temporary folder, a local feed server, and a clock it sets itself; every
// updater it makes is version 1.2.3.
class UpdaterTest : public testing::Test {
protected:
    // The default answer offers the updater's own version, so a check that no test overrides
    // reports it is up to date.
    UpdaterTest() { server.answer(QStringLiteral("/feed.xml"), feed("1.2.3")); }

    static FeedServer::Answer feed(const QByteArray& version) {
        return FeedServer::feed(feedOffering(version, "https://example.org/Dustwick.tar.gz"));
    }

    // An updater of version 1.2.3 on the server's /feed.xml, whose clock
    // says `now`.
    std::unique_ptr<Updater> updater(const QUrl& feed) {
        Updater::Setup setup;
        setup.feed = feed;
        setup.current = Version::parse(u"1.2.3").value();
        setup.settingsFile = settingsFile;
        // The lambda reads `now` on every call, so a test moves the clock by assigning `now`
        // between runs, even while an updater is alive.
        setup.now = [this] { return now; };
        setup.timeout = 10s;
        return std::make_unique<Updater>(std::move(setup));
    }
    // Points at the fixture's server.
    std::unique_ptr<Updater> updater() { return updater(server.url(QStringLiteral("/feed.xml"))); }

    // Runs until `updater` has no check running.
    static void settle(const Updater& updater) {
        // Pumps the event loop for up to 20 s. A hang is recorded with EXPECT rather than ASSERT,
        // so the calling test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !updater.isChecking(); }, 20'000));
    }

    // The signals of one updater.
    struct Heard {
        // The spies attach at construction and count only signals emitted afterwards, so Heard
        // must be built before start() or checkNow().
        explicit Heard(Updater& updater)
            : updates(&updater, &Updater::updateAvailable), upToDate(&updater, &Updater::upToDate),
              failures(&updater, &Updater::checkFailed) {}
        // Sums the three outcome signals; one check is expected to raise exactly one of them.
        qsizetype total() const { return updates.size() + upToDate.size() + failures.size(); }

        QSignalSpy updates;
        QSignalSpy upToDate;
        QSignalSpy failures;
    };

    // Declared before settingsFile, so it is constructed first and settingsFile's initialiser can
    // read its path; swapping the two would read an unconstructed folder.
    test::TemporaryFolder folder;
    // In a folder that does not exist yet: the updater makes it.
    QString settingsFile =
        QString::fromStdString((folder.path() / "config" / "updates.ini").string());
    // A fixed UTC instant, so day arithmetic does not depend on the machine's clock or zone.
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);
    FeedServer server;
};

TEST_F(UpdaterTest, ThePersonsCheckTellsEveryOutcome) {
    struct Case {
        const char* what;
        FeedServer::Answer answer;
        const char* update;  // the version offered, when one is
        const char* failure; // part of the reason, when the check fails
    };
    // A valid feed followed by 1 MiB of spaces, so it exceeds 1 MiB by exactly the feed's own
    // length even though its XML parses.
    const QByteArray oversized =
        feedOffering("9.0", "https://example.org/9.0") + QByteArray(1024 * 1024, ' ');
    for (const Case& c : {
             Case{"a newer version", feed("1.10"), "1.10", nullptr},
             Case{"the same version", feed("1.2.3.0"), nullptr, nullptr},
             Case{"an older version", feed("1.2.2"), nullptr, nullptr},
             Case{"a malformed feed", FeedServer::feed("<rss><channel><item>"), nullptr,
                  "not well-formed XML"},
             Case{"an oversized feed", FeedServer::feed(oversized), nullptr, "larger than 1 MiB"},
             Case{"a server error",
                  {.status = 503, .reason = "Service Unavailable"},
                  nullptr,
                  "answered “503 Service Unavailable”"},
             Case{"a plain-http download",
                  FeedServer::feed(feedOffering("2.0", "http://example.org/Dustwick.tar.gz")),
                  nullptr, "secure (https) download"},
         }) {
        SCOPED_TRACE(c.what);
        server.answer(QStringLiteral("/feed.xml"), c.answer);
        // A new updater for each case, so no case inherits another's running check or spies.
        const auto checking = updater();
        Heard heard(*checking);
        checking->checkNow();
        // After the first signal, the extra 20 ms gives a stray second signal time to arrive, so
        // "exactly one" is tested rather than "at least one".
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.total() > 0; }, 20'000));
        QTest::qWait(20);
        ASSERT_EQ(heard.total(), 1);
        if (c.update) {
            ASSERT_EQ(heard.updates.size(), 1);
            // The first emission's first argument, carried as a QVariant holding the AppcastItem.
            const auto update = heard.updates.front().front().value<AppcastItem>();
            EXPECT_EQ(update.version.toString(), QLatin1String(c.update));
            EXPECT_EQ(update.download, QUrl(QStringLiteral("https://example.org/Dustwick.tar.gz")));
            EXPECT_EQ(update.releaseNotes, QUrl(QStringLiteral("https://example.org/notes.html")));
        } else if (c.failure) {
            ASSERT_EQ(heard.failures.size(), 1);
            const QString reason = heard.failures.front().front().toString();
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.failure))) << reason.toStdString();
        } else {
            EXPECT_EQ(heard.upToDate.size(), 1);
        }
    }

    // No server at all.
    const auto nowhere = updater(FeedServer::nowhere());
    Heard heard(*nowhere);
    nowhere->checkNow();
    ASSERT_TRUE(heard.failures.wait(20'000));
    EXPECT_TRUE(
        heard.failures.front().front().toString().contains(QLatin1String("Connection refused")));
}

// Only updateAvailable may be heard from the automatic check; a same-version feed, a malformed
// feed and a server error all stay silent.
TEST_F(UpdaterTest, TheAutomaticCheckSpeaksOnlyOfANewerVersion) {
    struct Case {
        const char* what;
        FeedServer::Answer answer;
        bool speaks;
    };
    for (const Case& c : {
             Case{"a newer version", feed("1.3"), true},
             Case{"the same version", feed("1.2.3"), false},
             Case{"a malformed feed", FeedServer::feed("not a feed"), false},
             Case{"a server error", {.status = 500, .reason = "Internal Server Error"}, false},
         }) {
        SCOPED_TRACE(c.what);
        // Without the settings file no previous check is recorded, so every case's start() is due
        // to check at once.
        QFile::remove(settingsFile);
        server.answer(QStringLiteral("/feed.xml"), c.answer);
        const auto automatic = updater();
        Heard heard(*automatic);
        automatic->start();
        EXPECT_TRUE(automatic->isChecking());
        settle(*automatic);
        QTest::qWait(20);
        EXPECT_EQ(heard.updates.size(), c.speaks ? 1 : 0);
        EXPECT_EQ(heard.total(), heard.updates.size());
    }
    // Four cases, four requests: each start() sent exactly one request.
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(UpdaterTest, ChecksByItselfAtMostOnceADayAcrossRuns) {
    // The first run records its check in the settings file; each later case builds a new updater
    // that reads that record against the moved clock.
    const auto first = updater();
    first->start();
    settle(*first);
    ASSERT_EQ(server.requests().size(), 1);
    ASSERT_TRUE(QFile::exists(settingsFile));

    // Later runs, by the injected clock.
    const QDateTime checked = now;
    struct Case {
        const char* what;
        QDateTime now;
        bool checks;
    };
    for (const Case& c : {
             // One day is the threshold: one minute short of a day sends nothing, exactly a day
             // sends a request, and the hour-later case is measured from that new check.
             Case{"a minute later", checked.addSecs(60), false},
             Case{"a minute short of a day", checked.addDays(1).addSecs(-60), false},
             Case{"a day later", checked.addDays(1), true},
             Case{"an hour after that", checked.addDays(1).addSecs(3600), false},
             // The clock set back before the last check: waiting could
             // stop the checks for good.
             Case{"the clock set back", checked.addDays(-30), true},
         }) {
        SCOPED_TRACE(c.what);
        const qsizetype before = server.requests().size();
        now = c.now;
        const auto run = updater();
        run->start();
        // isChecking() right after start() shows whether start() began a request before returning.
        EXPECT_EQ(run->isChecking(), c.checks);
        settle(*run);
        EXPECT_EQ(server.requests().size(), before + (c.checks ? 1 : 0));
    }
}

TEST_F(UpdaterTest, ASettingsFileThatMakesNoSenseMeansNoCheckYet) {
    std::filesystem::create_directories(folder.path() / "config");
    for (const QByteArray& contents :
         {QByteArray("[General]\nlastCheck=yesterday\n"), QByteArray("\xff\xfe\x00garbage", 10)}) {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        const auto run = updater();
        run->start();
        EXPECT_TRUE(run->isChecking());
        settle(*run);
    }
}

TEST_F(UpdaterTest, ARunningApplicationChecksAgainTheNextDay) {
    Updater::Setup setup;
    setup.feed = server.url(QStringLiteral("/feed.xml"));
    setup.settingsFile = settingsFile;
    setup.now = [this] { return now; };
    // A 20 ms recheck interval lets the timer tick many times within the 100 ms wait; with the
    // clock unchanged, none of those ticks may send a request.
    setup.recheckInterval = 20ms;
    Updater running(std::move(setup));
    running.start();
    settle(running);
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 1);

    // Moving the clock a day makes the next tick due; exactly one more request follows, and later
    // ticks stay quiet.
    now = now.addDays(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 20'000));
    settle(running);
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(UpdaterTest, ThePersonJoinsACheckAlreadyRunning) {
    const auto both = updater();
    Heard heard(*both);
    // checkNow() during start()'s check joins it: one request, and the person hears upToDate once.
    both->start();
    both->checkNow();
    settle(*both);
    QTest::qWait(20);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(heard.upToDate.size(), 1);
    EXPECT_EQ(heard.total(), 1);

    // The person's checks count as the day's check too.
    now = now.addSecs(3600);
    const auto later = updater();
    later->start();
    EXPECT_FALSE(later->isChecking());
}

TEST_F(UpdaterTest, WithoutAFeedNothingIsChecked) {
    // An empty feed URL disables the updater: neither start() nor checkNow() emits anything, and
    // no settings file is written.
    const auto off = updater(QUrl());
    Heard heard(*off);
    EXPECT_FALSE(off->isEnabled());
    off->start();
    off->checkNow();
    EXPECT_FALSE(off->isChecking());
    QTest::qWait(50);
    EXPECT_EQ(heard.total(), 0);
    EXPECT_FALSE(QFile::exists(settingsFile));
}

} // namespace
} // namespace dustwick
