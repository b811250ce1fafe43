// SPDX-License-Identifier: MIT
#include "App/Desktop/FeedDownload.h"

#include "App/Desktop/Appcast.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <array>
#include <utility>

namespace dustwick {

namespace {

constexpr int maxRedirects = 5;
// The answers that send the client elsewhere (with a Location).
constexpr std::array redirectStatuses{301, 302, 303, 307, 308};
// What Qt may hold of the body before it is taken out: the body is taken
// out at every arrival, so this only caps Qt's own buffer.
constexpr qint64 readBuffer = 64 * 1024;

QString tooLarge() {
    return FeedDownload::tr("The update feed is larger than 1 MiB.");
}

} // namespace

FeedDownload::FeedDownload(QNetworkAccessManager& network, const QUrl& feed,
                           std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_network(network), m_address(feed) {
    m_deadline.setSingleShot(true);
    m_deadline.callOnTimeout(this, [this] {
        finish(tl::make_unexpected(tr("The update server did not answer in time.")));
    });
    m_deadline.start(timeout);
    if (isAllowedAddress(feed)) {
        get();
        return;
    }
    // Reported from the event loop, as every other result is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            finish(tl::make_unexpected(
                tr("The update feed’s address is not a secure (https) address.")));
        },
        Qt::QueuedConnection);
}

void FeedDownload::get() {
    QNetworkRequest request(m_address);
    // Redirects are followed here, one request each, so that every target
    // is checked before it is asked and the count holds.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Asking for the body as it is: Qt would otherwise ask for a compressed
    // one and inflate it, and a small compressed answer can inflate to far
    // more than arrived. A compressed body sent anyway is no feed.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);

    m_reply = m_network.get(request);
    m_reply->setParent(this);
    m_reply->setReadBufferSize(readBuffer);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FeedDownload::headersArrived);
    connect(m_reply, &QNetworkReply::readyRead, this, &FeedDownload::bodyArrived);
    connect(m_reply, &QNetworkReply::finished, this, &FeedDownload::replyFinished);
}

void FeedDownload::dropReply() {
    if (!m_reply)
        return;
    // Aborting emits finished at once: the reply is cut loose first.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

bool FeedDownload::isAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    // Only a literal loopback address: a name could resolve anywhere.
    return url.scheme() == u"http" && QHostAddress(url.host()).isLoopback();
}

bool FeedDownload::isAllowedRedirect(const QUrl& from, const QUrl& to) {
    return isAllowedAddress(to) && !(from.scheme() == u"https" && to.scheme() == u"http");
}

void FeedDownload::headersArrived() {
    // A redirect is followed as soon as its head is in; its body is never
    // read.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl location = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (std::ranges::find(redirectStatuses, status) != redirectStatuses.end() &&
        !location.isEmpty()) {
        redirectTo(m_address.resolved(location));
        return;
    }
    // A declared length over the limit is refused before its body comes.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > Appcast::maxBytes)
        finish(tl::make_unexpected(tooLarge()));
}

void FeedDownload::bodyArrived() {
    while (!m_done && m_reply->bytesAvailable() > 0) {
        // One byte more than the room left shows that the body is too long.
        m_body += m_reply->read(Appcast::maxBytes - m_body.size() + 1);
        if (m_body.size() > Appcast::maxBytes)
            finish(tl::make_unexpected(tooLarge()));
    }
}

void FeedDownload::redirectTo(const QUrl& target) {
    if (++m_redirects > maxRedirects) {
        finish(tl::make_unexpected(tr("The update server redirected the check too often.")));
        return;
    }
    if (!isAllowedRedirect(m_address, target)) {
        finish(tl::make_unexpected(
            tr("The update server redirected the check to an address that is not allowed.")));
        return;
    }
    dropReply();
    m_address = target;
    m_body.clear();
    get();
}

void FeedDownload::replyFinished() {
    bodyArrived();
    if (m_done)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() / 100 != 2) {
        // The reason phrase is the server's: kept short, on one line.
        const QString phrase =
            m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QString answer =
            QStringLiteral("%1 %2").arg(status.toInt()).arg(phrase.simplified().left(80));
        finish(tl::make_unexpected(tr("The update server answered “%1”.").arg(answer.trimmed())));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(tl::make_unexpected(
            tr("The update feed could not be read: %1.").arg(m_reply->errorString())));
        return;
    }
    finish(std::exchange(m_body, {}));
}

void FeedDownload::finish(const Result& result) {
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    dropReply();
    m_body = {};
    emit finished(result);
}

} // namespace dustwick
