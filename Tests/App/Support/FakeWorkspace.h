// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Workspace.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace dustwick::test {

// A workspace that records what was asked of it. Icons are the theme's file
// type icons (no bundle is read); URLs are taken or refused as set.
class FakeWorkspace final : public Workspace {
public:
    QIcon icon(const std::filesystem::path& path) override;
    void reveal(const std::filesystem::path& path) override;
    bool openUrl(const QUrl& url) override;
    void copyText(const QString& text) override;

    std::vector<std::filesystem::path> revealed;
    QList<QUrl> openedUrls;
    QStringList copiedTexts;
    std::vector<std::filesystem::path> iconsAsked;
    // What openUrl answers.
    bool opensUrls = true;
};

} // namespace dustwick::test
