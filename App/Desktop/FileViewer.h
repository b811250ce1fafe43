// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QUrl>
#include <filesystem>
#include <functional>

// Revealing an item in the desktop's file manager: the freedesktop
// FileManager1 interface on the session bus selects it in a window of its
// folder; where no file manager serves that interface, the item's folder is
// opened instead, without the item selected.
namespace dustwick::FileViewer {

enum class Outcome {
    shownByFileManager, // the file manager took the request
    parentFolderOpened, // no file manager answered: the folder was opened
    failed,             // neither worked
};

// Hands a URL to its handler; false when none took it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Asks the file manager on `bus` to show the item at `path`
// (org.freedesktop.FileManager1.ShowItems), and when that fails in any way
// (no bus, no file manager, an error, no answer), opens the folder that
// holds the item with `openUrl`. Starts on the UI thread and resumes there;
// never blocks it. A file manager that starts on demand may take seconds to
// answer.
QCoro::Task<Outcome> reveal(QDBusConnection bus, std::filesystem::path path, UrlOpener openUrl);

} // namespace dustwick::FileViewer
