// SPDX-License-Identifier: MIT
#include "App/Desktop/DesktopWorkspace.h"

#include "App/Desktop/FileViewer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace dustwick {

QIcon DesktopWorkspace::icon(const std::filesystem::path& path) {
    // FileIcons caches icons by path, so a path's icon is looked up once and later calls return
    // the first result, even if the file changed.
    return m_icons.icon(path);
}

void DesktopWorkspace::reveal(const std::filesystem::path& path) {
    // Runs on by itself; its outcome is not reported.
    FileViewer::reveal(QDBusConnection::sessionBus(), path,
                       [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

bool DesktopWorkspace::openUrl(const QUrl& url) {
    // False when no desktop handler accepted the address.
    return QDesktopServices::openUrl(url);
}

void DesktopWorkspace::copyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clears the clipboard first, then sets the new text.
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace dustwick
