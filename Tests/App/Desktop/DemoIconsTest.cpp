// SPDX-License-Identifier: MIT
// The icon files the demo Mac writes, read as the window reads them: the
// fixtures draw them without Qt, so Qt is the judge of their format.
#include "App/Desktop/FileIcons.h"
#include "Support/DemoMac.h"
#include "Support/MacTree.h"
#include "Support/RgbaImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <filesystem>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;

TEST(DemoIconsTest, APngIsReadBackPixelForPixel) {
    // Larger than one stored block of the compressed data (65,535 bytes),
    // and partly transparent.
    test::RgbaImage image(160, 120);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(2 * y),
                              static_cast<std::uint8_t>((x * y) % 256),
                              static_cast<std::uint8_t>(255 - x)};
    }
    const std::string png = image.png();
    const QImage read =
        QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), QSize(160, 120));
    int differing = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const QRgb pixel = read.pixel(x, y);
            const test::Rgba& written = image.at(x, y);
            differing += written != test::Rgba{static_cast<std::uint8_t>(qRed(pixel)),
                                               static_cast<std::uint8_t>(qGreen(pixel)),
                                               static_cast<std::uint8_t>(qBlue(pixel)),
                                               static_cast<std::uint8_t>(qAlpha(pixel))};
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(DemoIconsTest, EveryDemoApplicationShowsAnIconOfItsOwnColour) {
    test::MacTree mac;
    test::DemoMac::write(mac);
    std::vector<fs::path> bundles;
    for (const char* folder : {"/Applications", "~/Applications"}) {
        for (auto entry = fs::recursive_directory_iterator(mac.real(folder));
             entry != fs::recursive_directory_iterator(); ++entry) {
            if (entry->path().extension() == ".app") {
                bundles.push_back(entry->path());
                entry.disable_recursion_pending();
            }
        }
    }
    ASSERT_GE(bundles.size(), 30u);

    QSet<QRgb> colours;
    for (const fs::path& bundle : bundles) {
        const QIcon icon = FileIcons::bundleIcon(bundle);
        ASSERT_FALSE(icon.isNull()) << bundle;
        // Above the letter, inside the rounded square: the application's own
        // colour, opaque.
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        const QRgb colour = image.pixel(32, 6);
        EXPECT_EQ(qAlpha(colour), 255) << bundle;
        colours.insert(colour);
        // The corner lies outside the square.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << bundle;
    }
    EXPECT_EQ(static_cast<std::size_t>(colours.size()), bundles.size());
}

} // namespace
} // namespace dustwick
