// SPDX-License-Identifier: MIT
#include "App/Desktop/FileIcons.h"

#include "App/Desktop/QtPath.h"
#include "Platform/Bundle.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <vector>

namespace dustwick {

namespace {

// The width of an icon file's image, told by its entry type, so that only
// the image that will be used is decoded.
std::optional<int> widthOfEntry(const QByteArray& type) {
    static const QHash<QByteArray, int> widths{
        {"icp4", 16},   {"icp5", 32}, {"icp6", 64},  {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
        {"ic10", 1024}, {"ic11", 32}, {"ic12", 64},  {"ic13", 256}, {"ic14", 512}, {"is32", 16},
        {"il32", 32},   {"ih32", 48}, {"it32", 128}, {"ics#", 16},  {"ics4", 16},  {"ics8", 16},
        {"ICN#", 32},   {"icl4", 32}, {"icl8", 32},  {"ich#", 48},  {"ich4", 48},  {"ich8", 48},
    };
    const auto found = widths.find(type);
    if (found == widths.end())
        return std::nullopt;
    return *found;
}

// The order in which to try an icon file's images: the smallest that is at
// least `wanted` wide first, then larger ones, then smaller ones from the
// largest down; images of unknown width last.
std::vector<int> preferredImages(QImageReader& reader, int wanted) {
    struct Candidate {
        int index;
        std::optional<int> width;
    };
    std::vector<Candidate> candidates;
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (reader.jumpToImage(index))
            candidates.push_back({index, widthOfEntry(reader.subType())});
    }
    const auto rank = [wanted](const Candidate& candidate) {
        if (!candidate.width)
            return std::pair{2, 0};
        if (*candidate.width >= wanted)
            return std::pair{0, *candidate.width};
        return std::pair{1, -*candidate.width};
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    std::vector<int> order;
    for (const Candidate& candidate : candidates)
        order.push_back(candidate.index);
    return order;
}

std::optional<std::filesystem::path> iconFileOf(const Bundle& bundle) {
    const std::string* name = stringForKey(bundle.infoDictionary, "CFBundleIconFile");
    if (!name || name->empty())
        return std::nullopt;
    std::filesystem::path file(*name);
    if (!file.has_extension())
        file += ".icns";
    // A bundle with Contents/Info.plist keeps its resources beside it; one
    // with a top-level Info.plist keeps them at its top.
    const std::filesystem::path infoPlist = Bundle::infoPlistURL(bundle.url);
    const std::filesystem::path resources = infoPlist.parent_path().filename() == "Contents"
                                                ? infoPlist.parent_path() / "Resources"
                                                : bundle.url / "Resources";
    return resources / file;
}

} // namespace

QIcon FileIcons::icon(const std::filesystem::path& path) {
    const QString key = QtPath::text(path);
    const auto cached = m_icons.constFind(key);
    if (cached != m_icons.constEnd())
        return *cached;
    QIcon icon = bundleIcon(path);
    if (icon.isNull())
        icon = fileTypeIcon(path);
    m_icons.insert(key, icon);
    return icon;
}

QIcon FileIcons::bundleIcon(const std::filesystem::path& path) {
    const std::optional<Bundle> bundle = Bundle::open(path);
    if (!bundle)
        return {};
    const std::optional<std::filesystem::path> file = iconFileOf(*bundle);
    if (!file)
        return {};
    // Read through a device: given a name, QImageReader would also try the
    // name with each image suffix appended ("AppIcon.icns.icns").
    QFile device(QtPath::text(*file));
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device);
    for (const int index : preferredImages(reader, pixelSize)) {
        if (!reader.jumpToImage(index))
            continue;
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        const QImage sized =
            image.width() > pixelSize || image.height() > pixelSize
                ? image.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : image;
        return QIcon(QPixmap::fromImage(sized));
    }
    return {};
}

QIcon FileIcons::fileTypeIcon(const std::filesystem::path& path) {
    const QFileInfo info(QtPath::text(path));
    QStringList names;
    if (info.isDir()) {
        if (info.suffix() == QLatin1String("app"))
            names << QStringLiteral("application-x-executable");
        names << QStringLiteral("folder");
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
        names << type.iconName() << type.genericIconName();
    }
    names << QStringLiteral("text-x-generic");
    for (const QString& name : std::as_const(names)) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon
                                                            : QStyle::SP_FileIcon);
}

} // namespace dustwick
