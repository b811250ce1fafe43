// SPDX-License-Identifier: MIT
#include "App/Desktop/Symbols.h"

#include "App/Desktop/Theme.h"
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QSet>

namespace dustwick {
namespace {

// Whether the theme has a file of exactly this name. Qt quietly falls back
// from "folder-question-symbolic" to "folder" and from a missing symbolic
// icon to the colour one, so a non-null icon proves nothing.
bool themeHasFile(const QString& iconName) {
    // Looks under each search path for the current theme's folder and searches its subfolders for
    // exactly name.svg.
    for (const QString& root : QIcon::themeSearchPaths()) {
        QDirIterator files(root + QLatin1Char('/') + QIcon::themeName(),
                           {iconName + QStringLiteral(".svg")}, QDir::Files,
                           QDirIterator::Subdirectories);
        // One match in any search path is enough.
        if (files.hasNext())
            return true;
    }
    return false;
}

// Counts filled by coverage for one rendered image.
struct Coverage {
    int opaquePixels = 0;
    int offColourPixels = 0;
};

// How many pixels are drawn, and how many of them are not in `colour`.
Coverage coverage(const QImage& image, const QColor& colour) {
    // ARGB32 is not premultiplied, so partly transparent pixels keep their full colour values for
    // the comparison below.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            // Pixels with alpha below 64 of 255 count as empty; faint anti-aliased edges are
            // neither drawn nor off-colour.
            if (pixel.alpha() < 64)
                continue;
            ++result.opaquePixels;
            // A drawn pixel counts as off-colour when any channel differs from the requested
            // colour by more than 8.
            if (std::abs(pixel.red() - colour.red()) > 8 ||
                std::abs(pixel.green() - colour.green()) > 8 ||
                std::abs(pixel.blue() - colour.blue()) > 8)
                ++result.offColourPixels;
        }
    }
    return result;
}

TEST(SymbolsTest, EverySymbolIsAThemeFileDrawnInOneColourAtEverySize) {
    const QColor orange(0xff, 0x95, 0x00);
    for (const Symbol symbol : Symbols::all()) {
        const std::string name(Symbols::name(symbol));
        EXPECT_TRUE(themeHasFile(Symbols::themeIconName(symbol)))
            << name << ": no " << Symbols::themeIconName(symbol).toStdString() << ".svg in "
            << QIcon::themeName().toStdString();
        // The same symbol is rendered at four sizes, from 8 to 64 pixels square.
        for (const int size : {8, 16, 28, 64}) {
            const QImage image = Symbols::render(symbol, size, orange);
            ASSERT_EQ(image.size(), QSize(size, size)) << name;
            const Coverage drawn = coverage(image, orange);
            // A symbol covers a good part of its square, even at 8 pixels.
            EXPECT_GT(drawn.opaquePixels, size * size / 12) << name << " at " << size;
            EXPECT_EQ(drawn.offColourPixels, 0) << name << " at " << size;
        }
        EXPECT_FALSE(Symbols::icon(symbol).isNull()) << name;
    }
}

TEST(SymbolsTest, EachSymbolHasItsOwnName) {
    QSet<QString> names;
    for (const Symbol symbol : Symbols::all())
        names.insert(QString::fromUtf8(Symbols::name(symbol)));
    // The set drops repeats, so equal sizes mean no two symbols share a name.
    EXPECT_EQ(names.size(), static_cast<qsizetype>(Symbols::all().size()));
    EXPECT_EQ(Symbols::name(Symbol::bubbleLeftAndExclamationmarkBubbleRight),
              "bubble.left.and.exclamationmark.bubble.right");
}

// The colour of the symbol's drawn pixels in `pixmap`.
QColor drawnColour(const QPixmap& pixmap) {
    // Converted to ARGB32 so the colour read is not premultiplied by alpha.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Strictly greater, so of several pixels with the highest alpha the first met is kept;
            // the most opaque pixel is the one least blended with the background.
            if (image.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = image.pixelColor(x, y);
        }
    }
    // Stays transparent when nothing is drawn.
    return strongest;
}

class SymbolIconTest : public testing::Test {
protected:
    // Resets the appearance switched by these tests, so later tests start from light.
    void TearDown() override { Theme::setAppearance(Appearance::light); }
};

TEST_F(SymbolIconTest, TakesItsRolesColourFromThePaletteWhenDrawn) {
    // The same icon is drawn before and after switching the appearance, so its colour must be
    // looked up when drawn, not when the icon is made.
    const QIcon icon = Symbols::icon(Symbol::magnifyingglass, Theme::Role::caution);
    const QPixmap light = icon.pixmap(QSize(32, 32));
    Theme::setAppearance(Appearance::dark);
    const QPixmap dark = icon.pixmap(QSize(32, 32));

    EXPECT_EQ(drawnColour(light).rgb(),
              Theme::color(Theme::Role::caution, Theme::palette(Appearance::light)).rgb());
    EXPECT_EQ(drawnColour(dark).rgb(),
              Theme::color(Theme::Role::caution, Theme::palette(Appearance::dark)).rgb());
    // Guards against both palettes giving the caution role the same colour, which would make the
    // two checks above prove nothing.
    EXPECT_NE(drawnColour(light).rgb(), drawnColour(dark).rgb());
}

TEST_F(SymbolIconTest, DrawnSelectedTakesTheHighlightedTextColourAndDisabledFades) {
    const QIcon icon = Symbols::icon(Symbol::hammer, Theme::Role::primaryText);
    const QColor normal = drawnColour(icon.pixmap(QSize(32, 32), QIcon::Normal));
    const QColor selected = drawnColour(icon.pixmap(QSize(32, 32), QIcon::Selected));
    const QColor disabled = drawnColour(icon.pixmap(QSize(32, 32), QIcon::Disabled));

    EXPECT_EQ(selected.rgb(), QApplication::palette().color(QPalette::HighlightedText).rgb());
    // Disabled means less than half of the normal alpha.
    EXPECT_LT(disabled.alpha(), normal.alpha() / 2);
}

TEST_F(SymbolIconTest, IsDrawnSharpAtTwiceThePixelRatio) {
    const QPixmap pixmap = Symbols::icon(Symbol::folder).pixmap(QSize(16, 16), 2.0);
    // Sixteen logical pixels at a ratio of 2 give a 32 by 32 device pixmap, which keeps the ratio
    // so it is shown at 16.
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
}

} // namespace
} // namespace dustwick
