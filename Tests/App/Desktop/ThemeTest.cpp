// SPDX-License-Identifier: MIT
#include "App/Desktop/Theme.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace dustwick {
namespace {

// WCAG's relative luminance and contrast ratio, for a colour drawn over an
// opaque background.
double luminance(const QColor& colour) {
    // Linearises one sRGB channel given in 0..1. Up to the 0.03928 knee it is a straight division
    // by 12.92, and above it a 2.4 power curve. For example, 0.5 gives (0.555 / 1.055)^2.4 ≈
    // 0.214, not 0.5.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The three weights sum to 1, so white gives 1.0 and black 0.0. Alpha is ignored here, which
    // is why translucent colours must pass through over() first.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// Flattens a translucent colour onto an opaque background by blending each channel in proportion
// to alpha. The result is opaque. For example, black at alpha 0.5 over white gives 0.5 in every
// channel.
QColor over(const QColor& colour, const QColor& background) {
    const double alpha = colour.alphaF();
    return QColor::fromRgbF(
        static_cast<float>(colour.redF() * alpha + background.redF() * (1 - alpha)),
        static_cast<float>(colour.greenF() * alpha + background.greenF() * (1 - alpha)),
        static_cast<float>(colour.blueF() * alpha + background.blueF() * (1 - alpha)));
}

// The lighter luminance over the darker, each offset by 0.05, so the ratio runs from 1 for
// identical colours to 21 for black on white (1.05 / 0.05). Only `colour` is composited, so
// `background` must already be opaque.
double contrast(const QColor& colour, const QColor& background) {
    const double a = luminance(over(colour, background)) + 0.05;
    const double b = luminance(background) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// Each TEST_P below runs once for every Appearance value listed in INSTANTIATE_TEST_SUITE_P.
class ThemeAppearanceTest : public testing::TestWithParam<Appearance> {};

// Both roles must keep the label's RGB exactly and differ from it only in alpha; the chip's
// expected alpha works out to 0.1 × 0.35 = 0.035.
TEST_P(ThemeAppearanceTest, StripeAndChipAreFaintFormsOfTheLabelColour) {
    const QPalette palette = Theme::palette(GetParam());
    const QColor label = palette.color(QPalette::Text);
    struct Case {
        Theme::Role role;
        double opacity;
    };
    // The quaternary label is the label at a tenth; the chip is that at 0.35.
    for (const Case& c :
         {Case{Theme::Role::chipFill, 0.1 * 0.35}, Case{Theme::Role::rowStripe, 0.045}}) {
        const QColor colour = Theme::color(c.role, palette);
        EXPECT_EQ(colour.rgb(), label.rgb());
        // The 0.004 tolerance covers alpha stored in 8 bits, where one step is 1/255 ≈ 0.0039; for
        // example, 0.035 is stored as 9/255 ≈ 0.0353.
        EXPECT_NEAR(colour.alphaF(), c.opacity, 0.004);
    }
}

// Thresholds are 7:1 for primary text, 3:1 for secondary text, and 4.5:1 for highlighted text on
// the highlight, checked on both the Window and Base grounds.
TEST_P(ThemeAppearanceTest, TextStaysReadableOnTheWindowAndTheList) {
    const QPalette palette = Theme::palette(GetParam());
    for (const QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
        const QColor ground = palette.color(background);
        EXPECT_GE(contrast(Theme::color(Theme::Role::primaryText, palette), ground), 7.0);
        EXPECT_GE(contrast(Theme::color(Theme::Role::secondaryText, palette), ground), 3.0);
        // A striped row keeps its text readable too.
        const QColor striped = over(Theme::color(Theme::Role::rowStripe, palette), ground);
        EXPECT_GE(contrast(Theme::color(Theme::Role::secondaryText, palette), striped), 3.0);
    }
    EXPECT_GE(
        contrast(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)),
        4.5);
}

// Walks every colour role index from 0 up to, but not including, NColorRoles. Streaming `role`
// makes a failure report the numeric role that differed.
TEST_P(ThemeAppearanceTest, InactiveWindowsLookLikeActiveOnes) {
    const QPalette palette = Theme::palette(GetParam());
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        EXPECT_EQ(palette.color(QPalette::Inactive, r), palette.color(QPalette::Active, r)) << role;
    }
}

TEST_P(ThemeAppearanceTest, ThePaletteTellsItsAppearance) {
    // A round trip: appearanceOf() must recover the appearance the palette was built for.
    EXPECT_EQ(Theme::appearanceOf(Theme::palette(GetParam())), GetParam());
}

// The third argument names each instantiation via name(), so test names end in the appearance's
// name instead of an index.
INSTANTIATE_TEST_SUITE_P(BothAppearances, ThemeAppearanceTest,
                         testing::Values(Appearance::light, Appearance::dark),
                         [](const testing::TestParamInfo<Appearance>& param) {
                             return std::string(name(param.param));
                         });

TEST(ThemeTest, SystemColoursTakeTheirDarkFormsInTheDark) {
    const QPalette light = Theme::palette(Appearance::light);
    const QPalette dark = Theme::palette(Appearance::dark);
    // In the light palette these roles must be fully opaque, and each must change between light
    // and dark; in dark, running shares confirmation's colour.
    for (const Theme::Role role :
         {Theme::Role::caution, Theme::Role::danger, Theme::Role::running}) {
        EXPECT_NE(Theme::color(role, light), Theme::color(role, dark));
        EXPECT_EQ(Theme::color(role, light).alpha(), 255);
    }
    EXPECT_EQ(Theme::color(Theme::Role::running, dark),
              Theme::color(Theme::Role::confirmation, dark));
}

// Sizes must be strictly ordered heading > body > callout > caption > smallCaption, with body
// equal to the application font's size and heading bold.
TEST(ThemeTest, TextStylesKeepTheirOrderOfSize) {
    using Theme::TextStyle;
    const QFont base = QApplication::font();
    const auto size = [&](TextStyle style) { return Theme::font(style, base).pointSizeF(); };
    EXPECT_GT(size(TextStyle::heading), size(TextStyle::body));
    EXPECT_TRUE(Theme::font(TextStyle::heading, base).bold());
    EXPECT_EQ(size(TextStyle::body), base.pointSizeF());
    EXPECT_LT(size(TextStyle::callout), size(TextStyle::body));
    EXPECT_LT(size(TextStyle::caption), size(TextStyle::callout));
    EXPECT_LT(size(TextStyle::smallCaption), size(TextStyle::caption));
}

TEST(ThemeTest, TheApplicationFontIsTheChosenFamilyNotASilentReplacement) {
    // QFontInfo reports the font actually resolved, so a fallback family substituted for the
    // requested one fails this check.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), Theme::fontFamily());
    // The application style must be a QProxyStyle wrapping the fusion style; a plain style makes
    // qobject_cast return null and stops the test.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), QStringLiteral("fusion"));
}

TEST(ThemeTest, AnUntickedCheckBoxStandsOutInBothAppearances) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const QPalette palette = Theme::palette(appearance);
        const QColor base = palette.color(QPalette::Base);
        // A 20×20 ARGB image filled with the Base colour stands in for a list's background under
        // the indicator.
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(base);
        QStyleOptionButton box;
        // The 14×14 indicator at (3,3) leaves a 3-pixel margin of untouched background on every
        // side.
        box.rect = QRect(3, 3, 14, 14);
        box.palette = palette;
        box.state = QStyle::State_Enabled | QStyle::State_Off;
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
        painter.end();
        // The outline's strongest difference from the background.
        int contrast = 0;
        // Every pixel is scanned for the largest grey-level distance from the background (qGray
        // runs 0..255); at least 60 is required in each appearance.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                contrast =
                    std::max(contrast, std::abs(qGray(image.pixel(x, y)) - qGray(base.rgb())));
        }
        EXPECT_GE(contrast, 60) << name(appearance);
    }
}

} // namespace
} // namespace dustwick
