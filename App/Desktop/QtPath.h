// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>

// Paths between the library (std::filesystem) and Qt. Paths are byte
// strings; Qt decodes them as the local file names they are.
namespace dustwick::QtPath {

QString text(const std::filesystem::path& path);
std::filesystem::path fromText(const QString& text);
// The file URL of `path` ("file:///..."), percent-encoded as needed.
QUrl url(const std::filesystem::path& path);

} // namespace dustwick::QtPath
