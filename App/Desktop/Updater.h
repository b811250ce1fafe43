// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/AppcastItem.h"
#include "App/Desktop/FeedDownload.h"
#include "App/Desktop/Version.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>

namespace dustwick {

// The application's self-update check: it reads the update feed (see
// Appcast) and tells whether it offers a version newer than the running
// one. It only tells: the person downloads the new version themselves.
//
// Checks come two ways. The person asks (checkNow), and hears the outcome
// whatever it is. And, once started, the updater checks by itself when no
// check has been made for a day, at start and then whenever it looks again
// (every hour while the application runs); such a check speaks only when a
// newer version exists, and its failures are silent. The time of the last
// check is the updater's only stored value, kept in its own settings file,
// so that the day counts across runs. At most one check runs at a time.
// Without a feed address every check is off. UI thread only.
class Updater : public QObject {
    Q_OBJECT

public:
    struct Setup {
        // The feed's address; empty turns the checks off.
        QUrl feed;
        // The running version, which an update must be newer than.
        Version current;
        // The INI file that keeps the time of the last check; its folder is
        // made when missing. A file that cannot be read or written makes
        // every start check again.
        QString settingsFile;
        // The time now: the wall clock, or a test's.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // How long one check may take in all.
        std::chrono::milliseconds timeout = std::chrono::seconds(30);
        // How often a started updater looks again whether a day has passed.
        std::chrono::milliseconds recheckInterval = std::chrono::hours(1);
    };

    explicit Updater(Setup setup, QObject* parent = nullptr);

    // Whether checks are on: the setup names a feed.
    bool isEnabled() const { return !m_setup.feed.isEmpty(); }
    const Version& current() const { return m_setup.current; }
    // Whether a check runs now.
    bool isChecking() const { return m_download; }

    // Starts the automatic checks: one now when the last check is a day old
    // or more (or was never made, or lies in the future of a clock set
    // back), then the same look every recheck interval. Nothing when checks
    // are off.
    void start();

    // The person's check: its outcome is told whatever it is. Joins a
    // check already running (which then tells its outcome too). Nothing when
    // checks are off.
    void checkNow();

signals:
    // The feed offers `update`, newer than the running version.
    void updateAvailable(const AppcastItem& update);
    // The person's check found nothing newer.
    void upToDate();
    // The person's check failed; `reason` is one sentence.
    void checkFailed(const QString& reason);

private:
    void checkIfDue();
    void check(bool personAsked);
    void checked(const FeedDownload::Result& result);

    Setup m_setup;
    QNetworkAccessManager m_network;
    QPointer<FeedDownload> m_download;
    bool m_personWaits = false;
    QTimer m_recheck;
};

} // namespace dustwick
