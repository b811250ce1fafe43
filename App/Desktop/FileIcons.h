// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <filesystem>

namespace dustwick {

// The icons of files and folders, as the file manager shows them: a bundle
// (an application, a plug-in) shows its own icon, read from the ".icns" file
// its Info.plist names; everything else, and a bundle whose icon cannot be
// read, shows the icon theme's icon for its file type. Each item's icon is
// read once and kept for the object's life. UI thread only.
class FileIcons {
public:
    // The largest size the screens draw a file's icon at (28 points), at a
    // pixel ratio of two, with room to spare: icons are kept at this size.
    static constexpr int pixelSize = 64;

    // The icon of the item at `path`; never null.
    QIcon icon(const std::filesystem::path& path);

    // The bundle's own icon: the image of the icon file named by its
    // Info.plist's CFBundleIconFile (".icns" added when the name has no
    // extension), in its Resources folder. Of the file's images, the
    // smallest of at least `pixelSize` is used (else the largest), scaled
    // to `pixelSize`; images Qt cannot read (JPEG 2000) are passed over.
    // Null when `path` is no bundle, names no icon, or none can be read.
    static QIcon bundleIcon(const std::filesystem::path& path);

    // The icon theme's icon for the type of the item at `path` (a folder,
    // an application, a property list...); never null.
    static QIcon fileTypeIcon(const std::filesystem::path& path);

private:
    QHash<QString, QIcon> m_icons;
};

} // namespace dustwick
