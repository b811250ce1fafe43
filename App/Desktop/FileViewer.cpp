// SPDX-License-Identifier: MIT
#include "App/Desktop/FileViewer.h"

#include "App/Desktop/QtPath.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace dustwick::FileViewer {

// The fallback runs on any reply that is not a method return, such as an error from an absent
// service or a timed-out call; a successful reply ends the task without touching `openUrl`.
QCoro::Task<Outcome> reveal(QDBusConnection bus, std::filesystem::path path, UrlOpener openUrl) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems gets a list holding the one file URL, fully percent-encoded so that spaces and
    // non-ASCII bytes reach the file manager intact, and an empty startup-notification id.
    call << QStringList{QtPath::url(path).toString(QUrl::FullyEncoded)} << QString();
    // Kept in a variable: the awaiter holds on to it.
    const QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ReplyMessage)
        co_return Outcome::shownByFileManager;
    // An empty `openUrl` skips straight to failed. The fallback opens the parent: for "/a/b.txt"
    // it opens "/a".
    if (openUrl && openUrl(QtPath::url(path.parent_path())))
        co_return Outcome::parentFolderOpened;
    co_return Outcome::failed;
}

} // namespace dustwick::FileViewer
