// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/FileIcons.h"
#include "App/Desktop/Workspace.h"

namespace dustwick {

// The workspace of this desktop: icons through FileIcons, revealing through
// the file manager on the session bus (FileViewer), URLs through the
// desktop's handlers (xdg-open), the application's clipboard.
class DesktopWorkspace final : public Workspace {
public:
    QIcon icon(const std::filesystem::path& path) override;
    void reveal(const std::filesystem::path& path) override;
    bool openUrl(const QUrl& url) override;
    void copyText(const QString& text) override;

private:
    FileIcons m_icons;
};

} // namespace dustwick
