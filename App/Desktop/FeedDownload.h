// SPDX-License-Identifier: MIT
#pragma once

#include <tl/expected.hpp>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace dustwick {

// One reading of the update feed over HTTP, with the limits an answer from
// the network needs: the body may be at most Appcast::maxBytes long, which
// is checked as the bytes arrive (a longer or endless answer is cut off at
// once, never buffered whole); the whole exchange has a deadline; at most
// five redirects are followed, each only to an address isAllowedRedirect
// accepts. The body is asked for uncompressed and taken as sent. UI thread
// only.
class FeedDownload : public QObject {
    Q_OBJECT

public:
    // The body of a successful (2xx) answer, or one sentence saying why
    // there is none.
    using Result = tl::expected<QByteArray, QString>;

    // Starts reading `feed` through `network`, which must outlive this
    // object; `timeout` bounds the whole exchange, from connecting to the
    // last byte. Deleting the download cancels it without a result.
    FeedDownload(QNetworkAccessManager& network, const QUrl& feed,
                 std::chrono::milliseconds timeout, QObject* parent = nullptr);

    // Whether a feed may be read from `url`: an https address, or an http
    // one on a loopback address (a developer's or a test's local server).
    static bool isAllowedAddress(const QUrl& url);
    // Whether a redirect from `from` to `to` is followed: `to` is an
    // allowed address, and an https address never leads to a plain http one.
    static bool isAllowedRedirect(const QUrl& from, const QUrl& to);

signals:
    // Emitted once, after the constructor has returned.
    void finished(const FeedDownload::Result& result);

private:
    // Asks for m_address.
    void get();
    void dropReply();
    void headersArrived();
    void bodyArrived();
    void redirectTo(const QUrl& target);
    void replyFinished();
    void finish(const Result& result);

    QNetworkAccessManager& m_network;
    QPointer<QNetworkReply> m_reply;
    QUrl m_address;
    QByteArray m_body;
    QTimer m_deadline;
    int m_redirects = 0;
    bool m_done = false;
};

} // namespace dustwick
