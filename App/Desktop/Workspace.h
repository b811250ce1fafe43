// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <filesystem>

namespace dustwick {

// The desktop as the screens reach it: file icons, the file manager, URL
// handlers and the clipboard. DesktopWorkspace is the desktop's; tests use
// a fake. UI thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The icon the desktop shows for the item at `path` (a bundle's own);
    // never null. The screens draw it at their own size.
    virtual QIcon icon(const std::filesystem::path& path) = 0;

    // Opens a file-manager window with the item at `path` selected. Returns
    // at once; nothing is reported, also not for an item that is gone.
    virtual void reveal(const std::filesystem::path& path) = 0;

    // Hands `url` to the desktop's handler for it (the browser for a web
    // address); false when no handler took it.
    virtual bool openUrl(const QUrl& url) = 0;

    // Replaces the clipboard's contents with `text`, as plain text.
    virtual void copyText(const QString& text) = 0;

protected:
    Workspace() = default;
    Workspace(const Workspace&) = default;
    Workspace& operator=(const Workspace&) = default;
};

} // namespace dustwick
