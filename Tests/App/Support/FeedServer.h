// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <utility>

namespace dustwick::test {

// A small HTTP/1.1 server on the loopback address, for the update check:
// each path gives the answer set for it (404 when none is), one request per
// connection, and the path of every request is recorded. Runs on the
// test's thread, served while the event loop turns.
class FeedServer : public QObject {
    Q_OBJECT

public:
    struct Answer {
        enum class Body {
            sized,   // with its Content-Length
            unsized, // no Content-Length: it ends when the connection closes
            endless, // no Content-Length, and bytes for as long as they are read
            none,    // the request is read and never answered
        };

        int status = 200;
        QByteArray reason = "OK";
        QByteArray body = {};
        Body kind = Body::sized;
        QList<std::pair<QByteArray, QByteArray>> headers = {};
    };

    // The answer with `document` as its body.
    static Answer feed(const QByteArray& document, Answer::Body kind = Answer::Body::sized);
    // A 302 to `location`, as written.
    static Answer redirect(const QByteArray& location);

    FeedServer();

    void answer(const QString& path, Answer answer);
    // The address of `path` on this server.
    QUrl url(const QString& path) const;
    // The paths asked for, in order.
    const QStringList& requests() const { return m_requests; }

    // An http address on the loopback where nothing listens.
    static QUrl nowhere();

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QStringList m_requests;
};

} // namespace dustwick::test
