// SPDX-License-Identifier: MIT
#include "App/Desktop/Theme.h"

#include "App/Desktop/ThemeStyle.h"

#include <QApplication>
#include <QFontDatabase>

namespace dustwick::Theme {

namespace {

// The colours a palette is built from. The label colours follow the
// original platform's: a near-black (or near-white) label, and secondary and
// quaternary labels as translucent forms of it.
struct Colors {
    QColor window;
    QColor base;
    QColor alternateBase;
    // The base of every text colour and of the translucent roles derived from it.
    QColor label;
    QColor button;
    QColor accent;
    QColor link;
    QColor light;
    QColor midlight;
    QColor mid;
    QColor dark;
    QColor shadow;
    QColor disabledLabel;
    QColor toolTip;
    // The system colours, in this appearance's form.
    QColor orange;
    QColor red;
    QColor green;
    // Opacities of the label's secondary and quaternary forms.
    double secondaryOpacity;
    // Used only scaled by 0.35, for chipFill: 0.1 × 0.35 gives an alpha of 0.035.
    double quaternaryOpacity;
};

// Both sets are function-local statics built on the first call, so the returned reference stays
// valid for the program's life; any appearance other than dark gets the light set.
const Colors& colors(Appearance appearance) {
    static const Colors light{
        .window = QColor(0xf6, 0xf6, 0xf7),
        .base = QColor(0xff, 0xff, 0xff),
        .alternateBase = QColor(0xf4, 0xf4, 0xf5),
        .label = QColor(0x1d, 0x1d, 0x1f),
        .button = QColor(0xfb, 0xfb, 0xfc),
        .accent = QColor(0x0a, 0x64, 0xd6),
        .link = QColor(0x0a, 0x5c, 0xc4),
        .light = QColor(0xff, 0xff, 0xff),
        .midlight = QColor(0xee, 0xee, 0xf0),
        .mid = QColor(0xc6, 0xc6, 0xca),
        .dark = QColor(0xa2, 0xa2, 0xa8),
        .shadow = QColor(0x7c, 0x7c, 0x82),
        .disabledLabel = QColor(0xa4, 0xa4, 0xa9),
        .toolTip = QColor(0xff, 0xff, 0xff),
        .orange = QColor(0xff, 0x95, 0x00),
        .red = QColor(0xff, 0x3b, 0x30),
        .green = QColor(0x34, 0xc7, 0x59),
        .secondaryOpacity = 0.5,
        .quaternaryOpacity = 0.1,
    };
    static const Colors dark{
        .window = QColor(0x26, 0x26, 0x28),
        .base = QColor(0x1e, 0x1e, 0x20),
        .alternateBase = QColor(0x2a, 0x2a, 0x2d),
        .label = QColor(0xf2, 0xf2, 0xf5),
        .button = QColor(0x3a, 0x3a, 0x3d),
        .accent = QColor(0x1f, 0x6f, 0xe0),
        .link = QColor(0x4c, 0xa2, 0xff),
        .light = QColor(0x52, 0x52, 0x56),
        .midlight = QColor(0x40, 0x40, 0x44),
        .mid = QColor(0x2c, 0x2c, 0x2f),
        .dark = QColor(0x18, 0x18, 0x1a),
        .shadow = QColor(0x00, 0x00, 0x00),
        .disabledLabel = QColor(0x70, 0x70, 0x76),
        .toolTip = QColor(0x3a, 0x3a, 0x3d),
        .orange = QColor(0xff, 0x9f, 0x0a),
        .red = QColor(0xff, 0x45, 0x3a),
        .green = QColor(0x30, 0xd1, 0x58),
        .secondaryOpacity = 0.55,
        .quaternaryOpacity = 0.1,
    };
    return appearance == Appearance::dark ? dark : light;
}

// Multiplies the existing alpha rather than replacing it, so an already translucent colour grows
// fainter: 0.6 × 0.5 gives 0.3.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

QPalette palette(Appearance appearance) {
    const Colors& c = colors(appearance);
    // setAll writes every colour group, so active and inactive match; the disabled overrides below
    // must come after these calls, or a later setAll would overwrite them.
    QPalette palette;
    const auto setAll = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, c.window);
    setAll(QPalette::WindowText, c.label);
    setAll(QPalette::Base, c.base);
    setAll(QPalette::AlternateBase, c.alternateBase);
    setAll(QPalette::Text, c.label);
    setAll(QPalette::BrightText, Qt::white);
    setAll(QPalette::Button, c.button);
    setAll(QPalette::ButtonText, c.label);
    setAll(QPalette::Highlight, c.accent);
    setAll(QPalette::HighlightedText, Qt::white);
    setAll(QPalette::Link, c.link);
    setAll(QPalette::LinkVisited, c.link);
    setAll(QPalette::Light, c.light);
    setAll(QPalette::Midlight, c.midlight);
    setAll(QPalette::Mid, c.mid);
    setAll(QPalette::Dark, c.dark);
    setAll(QPalette::Shadow, c.shadow);
    setAll(QPalette::ToolTipBase, c.toolTip);
    setAll(QPalette::ToolTipText, c.label);
    setAll(QPalette::PlaceholderText, withOpacity(c.label, c.secondaryOpacity));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledLabel);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return palette;
}

Appearance appearanceOf(const QPalette& palette) {
    // Lightness runs from 0 to 255. Our light window (f6f6f7) has lightness 246 and our dark one
    // (262628) 39, so each palette maps back to its own appearance.
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

QColor color(Role role, const QPalette& palette) {
    // The colour set comes from the appearance inferred from the palette, while the label itself
    // is the palette's Text colour, so the translucent roles follow whatever text colour the
    // palette carries.
    const Colors& c = colors(appearanceOf(palette));
    const QColor label = palette.color(QPalette::Text);
    switch (role) {
    case Role::primaryText:
        return label;
    case Role::secondaryText:
        return withOpacity(label, c.secondaryOpacity);
    case Role::chipFill:
        return withOpacity(label, c.quaternaryOpacity * 0.35);
    case Role::rowStripe:
        // A fixed 4.5% of the label in both appearances.
        return withOpacity(label, 0.045);
    case Role::caution:
        return c.orange;
    case Role::danger:
        return c.red;
    case Role::running:
    case Role::confirmation:
        return c.green;
    case Role::dotRing:
        // White at 60% whatever the appearance.
        return withOpacity(Qt::white, 0.6);
    }
    // Reached only for a value outside the enum's named roles.
    return label;
}

QString fontFamily() {
    // Chosen once per process on the first call; the first installed family in list order wins.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Inter", "Noto Sans", "DejaVu Sans"}) {
            if (installed.contains(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont font(TextStyle style, const QFont& base) {
    // Starting from `base` keeps its family and other attributes; sizes scale its point size, so a
    // 10-point base gives a 13-point heading, a 9.2-point callout, an 8.5-point caption and a
    // 7.8-point small caption.
    QFont font = base;
    switch (style) {
    case TextStyle::heading:
        font.setPointSizeF(base.pointSizeF() * 1.3);
        font.setWeight(QFont::Bold);
        break;
    case TextStyle::body:
        break;
    case TextStyle::callout:
        font.setPointSizeF(base.pointSizeF() * 0.92);
        break;
    case TextStyle::caption:
        font.setPointSizeF(base.pointSizeF() * 0.85);
        break;
    case TextStyle::captionMonospaced:
        // Replaces the family with the system's fixed-width font but keeps the size derived from
        // `base`.
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(base.pointSizeF() * 0.85);
        break;
    case TextStyle::smallCaption:
        font.setPointSizeF(base.pointSizeF() * 0.78);
        break;
    case TextStyle::title:
        font.setPointSizeF(base.pointSizeF() * 1.3);
        font.setWeight(QFont::DemiBold);
        break;
    }
    return font;
}

void install(QApplication& application, Appearance appearance) {
    // QApplication takes ownership of the style object.
    application.setStyle(new ThemeStyle);
    // Ten points is the base that the TextStyle factors scale.
    application.setFont(QFont(fontFamily(), 10));
    setAppearance(appearance);
}

void setAppearance(Appearance appearance) {
    // SymbolIconEngine reads the application palette each time it draws, so tinted icons take the
    // new colours on their next repaint.
    QApplication::setPalette(palette(appearance));
}

} // namespace dustwick::Theme
