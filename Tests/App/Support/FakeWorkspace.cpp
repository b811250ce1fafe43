// SPDX-License-Identifier: MIT
#include "FakeWorkspace.h"

#include "App/Desktop/FileIcons.h"

namespace dustwick::test {

// Each method records its argument before acting, so a test sees what was asked even when openUrl
// refuses; icons come from the file type theme.
QIcon FakeWorkspace::icon(const std::filesystem::path& path) {
    iconsAsked.push_back(path);
    return FileIcons::fileTypeIcon(path);
}

void FakeWorkspace::reveal(const std::filesystem::path& path) {
    revealed.push_back(path);
}

bool FakeWorkspace::openUrl(const QUrl& url) {
    openedUrls.append(url);
    return opensUrls;
}

void FakeWorkspace::copyText(const QString& text) {
    copiedTexts.append(text);
}

} // namespace dustwick::test
