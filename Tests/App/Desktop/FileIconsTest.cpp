// SPDX-License-Identifier: MIT
#include "App/Desktop/FileIcons.h"

#include "Support/MacTree.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using test::MacTree;
using test::PlistEntries;

// One entry of an icon file: its type and its payload.
struct IconEntry {
    std::string type;
    QByteArray payload;
};

QByteArray png(int size, const QColor& colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An ".icns" file: "icns", the file's length, then each entry's type, its
// length with the 8-byte header, and its payload; lengths big-endian.
std::string icns(const std::vector<IconEntry>& entries) {
    const auto header = [](std::string_view type, quint32 length) {
        std::string bytes(type);
        char big[4];
        qToBigEndian(length, big);
        return bytes + std::string(big, 4);
    };
    std::string body;
    for (const IconEntry& entry : entries)
        body += header(entry.type, static_cast<quint32>(entry.payload.size() + 8)) +
                entry.payload.toStdString();
    return header("icns", static_cast<quint32>(body.size() + 8)) + body;
}

// The colour of the icon's middle pixel at 32 pixels, and the size it was
// kept at.
QColor middleColour(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class FileIconsTest : public testing::Test {
protected:
    // An application whose Info.plist names `iconFile` and whose Resources
    // folder holds `entries` under `storedAs`.
    std::filesystem::path app(std::string iconFile, const std::string& storedAs,
                              const std::vector<IconEntry>& entries) {
        const std::string bundle = "/Applications/App" + std::to_string(++m_apps) + ".app";
        const auto path = m_mac.app(bundle, {.bundleID = "com.example.app",
                                             .extra = {{"CFBundleIconFile", std::move(iconFile)}}});
        m_mac.file(bundle + "/Contents/Resources/" + storedAs, icns(entries));
        return path;
    }

    MacTree m_mac;
    int m_apps = 0;
};

TEST_F(FileIconsTest, ABundleShowsTheSmallestImageOfItsIconFileThatIsLargeEnough) {
    const auto path = app("AppIcon", "AppIcon.icns",
                          {{"icp4", png(16, Qt::red)},
                           {"ic09", png(512, Qt::blue)},
                           {"ic07", png(128, Qt::green)},
                           {"icp5", png(32, Qt::yellow)}});
    const QIcon icon = FileIcons::bundleIcon(path);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(middleColour(icon), QColor(Qt::green));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
}

TEST_F(FileIconsTest, TheIconFilesNameIsTakenAsGivenWhenItHasAnExtension) {
    const auto path = app("Editor.icns", "Editor.icns", {{"ic07", png(128, Qt::green)}});
    EXPECT_EQ(middleColour(FileIcons::bundleIcon(path)), QColor(Qt::green));
    // With an extension, nothing is added: "Editor.icns.icns" is not looked for.
    const auto other = app("Editor.icns", "Editor.icns.icns", {{"ic07", png(128, Qt::green)}});
    EXPECT_TRUE(FileIcons::bundleIcon(other).isNull());
}

TEST_F(FileIconsTest, ImagesThatCannotBeReadArePassedOver) {
    // An entry Qt cannot decode (JPEG 2000 in real files) where the best
    // image would be: the next best is used.
    const auto path =
        app("AppIcon", "AppIcon.icns",
            {{"ic08", QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12)}, {"icp5", png(32, Qt::yellow)}});
    EXPECT_EQ(middleColour(FileIcons::bundleIcon(path)), QColor(Qt::yellow));
}

TEST_F(FileIconsTest, WithoutAReadableIconABundleShowsItsFileTypesIcon) {
    struct Case {
        const char* what;
        std::filesystem::path bundle;
    };
    const std::vector<Case> cases{
        {"no readable image", app("AppIcon", "AppIcon.icns", {{"ic07", QByteArray("broken")}})},
        {"no icon file", app("Missing", "Other.icns", {{"ic07", png(128, Qt::green)}})},
        {"not an icon file",
         [&] {
             const auto path = app("AppIcon", "AppIcon.icns", {});
             m_mac.file(path / "Contents/Resources/AppIcon.icns", std::string_view("plain text"));
             return path;
         }()},
        {"no icon named", m_mac.app("/Applications/Plain.app", {.bundleID = "com.example.plain"})},
    };
    FileIcons icons;
    for (const Case& c : cases) {
        EXPECT_TRUE(FileIcons::bundleIcon(c.bundle).isNull()) << c.what;
        const QIcon icon = icons.icon(c.bundle);
        EXPECT_FALSE(icon.isNull()) << c.what;
        EXPECT_EQ(icon.name(), QStringLiteral("application-x-executable")) << c.what;
    }
}

TEST_F(FileIconsTest, OtherItemsShowTheirFileTypesIcon) {
    struct Case {
        std::filesystem::path path;
        QString iconName;
    };
    const std::vector<Case> cases{
        {m_mac.folder("~/Library/Application Support/Acme"), QStringLiteral("folder")},
        // Adwaita has no icon of their own for these types: their
        // family's generic one.
        {m_mac.file("~/Library/Preferences/notes.txt", std::string_view("hello")),
         QStringLiteral("text-x-generic")},
        {m_mac.file("~/Library/Caches/archive.zip", std::string_view("PK\x03\x04")),
         QStringLiteral("package-x-generic")},
        {m_mac.file("~/Library/Caches/unknown.blob", std::string_view("\x01\x02")),
         QStringLiteral("application-x-generic")},
    };
    FileIcons icons;
    for (const Case& c : cases)
        EXPECT_EQ(icons.icon(c.path).name(), c.iconName) << c.path;
}

TEST_F(FileIconsTest, AnItemsIconIsReadOnce) {
    const auto path = app("AppIcon", "AppIcon.icns", {{"ic07", png(128, Qt::green)}});
    FileIcons icons;
    const QIcon first = icons.icon(path);
    std::filesystem::remove(path / "Contents/Resources/AppIcon.icns");
    EXPECT_EQ(middleColour(icons.icon(path)), QColor(Qt::green));
    EXPECT_EQ(icons.icon(path).cacheKey(), first.cacheKey());
}

} // namespace
} // namespace dustwick
