// SPDX-License-Identifier: MIT
#include "FeedServer.h"

#include <QTcpSocket>
#include <stdexcept>

namespace dustwick::test {

namespace {

// A new block is written only when fewer than this many bytes wait, so an endless answer buffers
// under two blocks at once.
constexpr qint64 endlessChunk = 64 * 1024;

} // namespace

FeedServer::Answer FeedServer::feed(const QByteArray& document, Answer::Body kind) {
    return {.body = document,
            .kind = kind,
            .headers = {{"Content-Type", "application/rss+xml; charset=utf-8"}}};
}

FeedServer::Answer FeedServer::redirect(const QByteArray& location) {
    return {.status = 302, .reason = "Found", .headers = {{"Location", location}}};
}

FeedServer::FeedServer() {
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("FeedServer: cannot listen on the loopback address");
    // Each accepted socket is parented to the server, deletes itself on disconnect, and is served
    // again on every readyRead until its request head is complete.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

void FeedServer::answer(const QString& path, Answer answer) {
    m_answers.insert(path, std::move(answer));
}

QUrl FeedServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QUrl FeedServer::nowhere() {
    // A port that was free a moment ago, and that nothing listens on now.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(port));
}

void FeedServer::serve(QTcpSocket* socket) {
    // The request is read up to the end of its head; it has no body.
    if (socket->property("served").toBool())
        return;
    // Peeking leaves the bytes in place, so a head arriving in pieces is seen whole on a later
    // readyRead; once the blank line has come, the bytes are consumed and the socket marked
    // served, so later data is ignored.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (!head.contains("\r\n\r\n"))
        return;
    socket->readAll();
    socket->setProperty("served", true);
    // The path is the request line's second word: "GET /feed.xml HTTP/1.1" gives "/feed.xml"; a
    // line with fewer words gives an empty path.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    m_requests.append(path);

    const Answer answer =
        m_answers.value(path, Answer{.status = 404, .reason = "Not Found", .body = "no such feed"});
    if (answer.kind == Answer::Body::none)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason +
                          "\r\nConnection: close\r\n";
    // Only a sized answer declares its length; unsized and endless ones rely on Connection: close,
    // so the client reads until the server hangs up.
    if (answer.kind == Answer::Body::sized)
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    response += "\r\n";
    socket->write(response);

    if (answer.kind == Answer::Body::endless) {
        // More whenever the client has taken what was sent, until it hangs up.
        const QByteArray chunk(endlessChunk, ' ');
        socket->write(chunk);
        // The handler lives as long as the socket and keeps its own copy of the block, topping up
        // each time writes drain while connected.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->state() == QAbstractSocket::ConnectedState &&
                socket->bytesToWrite() < endlessChunk)
                socket->write(chunk);
        });
        return;
    }
    socket->write(answer.body);
    socket->disconnectFromHost();
}

} // namespace dustwick::test
