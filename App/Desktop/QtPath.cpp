// SPDX-License-Identifier: MIT
#include "App/Desktop/QtPath.h"

#include <QFile>

namespace dustwick::QtPath {

QString text(const std::filesystem::path& path) {
    // native() is the path's raw bytes; decodeName reads them in the local file-name encoding, and
    // encodeName in fromText reverses it.
    return QFile::decodeName(path.native().c_str());
}

std::filesystem::path fromText(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

QUrl url(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(text(path));
}

} // namespace dustwick::QtPath
