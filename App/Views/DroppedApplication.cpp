// SPDX-License-Identifier: MIT
#include "App/Views/DroppedApplication.h"

#include "App/Desktop/QtPath.h"

namespace dustwick::DroppedApplication {

std::optional<std::filesystem::path> first(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        QString text = url.toLocalFile();
        // A folder's URL may end in a slash ("file:///Applications/Acme.app/").
        while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
            text.chop(1);
        const std::filesystem::path path = QtPath::fromText(text);
        if (path.extension() == ".app")
            return path;
    }
    return std::nullopt;
}

} // namespace dustwick::DroppedApplication
