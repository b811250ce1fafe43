// SPDX-License-Identifier: MIT
#include "App/Desktop/Symbols.h"

#include "App/Desktop/SymbolIconEngine.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <array>

namespace dustwick::Symbols {

namespace {

// How a symbol is drawn from its theme icon.
enum class Shape {
    plain,    // the icon as it is
    disc,     // a filled disc with the icon punched out of it
    ring,     // the icon, smaller, inside a circle
    sparkles, // the icon three times, large and small
    question, // the icon with a question mark inside
};

struct Recipe {
    Symbol symbol;
    std::string_view name;
    const char* themeIcon;
    Shape shape;
    // For a disc or a ring: the icon's size inside it, as a fraction of the
    // whole (icons leave margins of their own).
    double inner = 0.56;
};

// Each symbol once, in declaration order. Where Adwaita's drawing is only
// close to the symbol's shape, the closest one was chosen by eye.
constexpr std::array recipes{
    Recipe{Symbol::hammer, "hammer", "applications-engineering-symbolic", Shape::plain},
    Recipe{Symbol::questionmarkFolder, "questionmark.folder", "folder-symbolic", Shape::question},
    Recipe{Symbol::power, "power", "system-shutdown-symbolic", Shape::plain},
    Recipe{Symbol::chevronUp, "chevron.up", "go-up-symbolic", Shape::plain},
    Recipe{Symbol::chevronDown, "chevron.down", "go-down-symbolic", Shape::plain},
    Recipe{Symbol::arrowClockwise, "arrow.clockwise", "view-refresh-symbolic", Shape::plain},
    Recipe{Symbol::exclamationmarkTriangle, "exclamationmark.triangle", "dialog-warning-symbolic",
           Shape::plain},
    Recipe{Symbol::bubbleLeftAndExclamationmarkBubbleRight,
           "bubble.left.and.exclamationmark.bubble.right", "help-faq-symbolic", Shape::plain},
    Recipe{Symbol::shippingbox, "shippingbox", "package-x-generic-symbolic", Shape::plain},
    Recipe{Symbol::shield, "shield", "security-high-symbolic", Shape::plain},
    Recipe{Symbol::questionmarkCircle, "questionmark.circle", "dialog-question-symbolic",
           Shape::plain},
    Recipe{Symbol::boltFill, "bolt.fill", "thunderbolt-symbolic", Shape::plain},
    Recipe{Symbol::magnifyingglassCircle, "magnifyingglass.circle", "system-search-symbolic",
           Shape::ring},
    Recipe{Symbol::docOnDoc, "doc.on.doc", "edit-copy-symbolic", Shape::plain},
    Recipe{Symbol::checkmarkCircleFill, "checkmark.circle.fill", "emblem-default-symbolic",
           Shape::plain},
    Recipe{Symbol::checkmarkCircle, "checkmark.circle", "selection-mode-symbolic", Shape::plain},
    Recipe{Symbol::magnifyingglass, "magnifyingglass", "edit-find-symbolic", Shape::plain},
    Recipe{Symbol::xmarkCircleFill, "xmark.circle.fill", "window-close-symbolic", Shape::disc,
           0.84},
    Recipe{Symbol::folder, "folder", "folder-symbolic", Shape::plain},
    Recipe{Symbol::powerCircleFill, "power.circle.fill", "system-shutdown-symbolic", Shape::disc,
           0.6},
    Recipe{Symbol::powerCircle, "power.circle", "system-shutdown-symbolic", Shape::ring},
    Recipe{Symbol::infoCircle, "info.circle", "help-about-symbolic", Shape::plain},
    Recipe{Symbol::sparkles, "sparkles", "starred-symbolic", Shape::sparkles},
};

// recipe() finds a symbol's recipe by its value.
static_assert(
    [] {
        for (std::size_t index = 0; index < recipes.size(); ++index) {
            if (static_cast<std::size_t>(recipes[index].symbol) != index)
                return false;
        }
        return static_cast<std::size_t>(Symbol::sparkles) + 1 == recipes.size();
    }(),
    "one recipe per symbol, in declaration order");

constexpr std::array<Symbol, recipes.size()> allSymbols = [] {
    std::array<Symbol, recipes.size()> symbols{};
    for (std::size_t index = 0; index < recipes.size(); ++index)
        symbols[index] = recipes[index].symbol;
    return symbols;
}();

const Recipe& recipe(Symbol symbol) {
    return recipes[static_cast<std::size_t>(symbol)];
}

// The theme icon drawn `size` pixels square in `color`, its own shades of
// opacity kept.
QImage tintedGlyph(const QString& themeIcon, int size, const QColor& color) {
    QImage glyph(size, size, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    const QIcon icon = QIcon::fromTheme(themeIcon);
    if (icon.isNull() || size <= 0)
        return glyph;
    QPainter painter(&glyph);
    painter.drawPixmap(0, 0, icon.pixmap(QSize(size, size), 1.0));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(glyph.rect(), color);
    return glyph;
}

// Draws `glyph` centred on `centre` (in fractions of the image's side).
void drawCentred(QPainter& painter, const QImage& glyph, QPointF centre, int side) {
    painter.drawImage(
        QPointF(centre.x() * side - glyph.width() / 2.0, centre.y() * side - glyph.height() / 2.0),
        glyph);
}

} // namespace

std::span<const Symbol> all() {
    return allSymbols;
}

std::string_view name(Symbol symbol) {
    return recipe(symbol).name;
}

QString themeIconName(Symbol symbol) {
    return QString::fromLatin1(recipe(symbol).themeIcon);
}

void useIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QImage render(Symbol symbol, int pixelSize, const QColor& color) {
    const Recipe& r = recipe(symbol);
    const QString themeIcon = QString::fromLatin1(r.themeIcon);
    const int side = std::max(pixelSize, 0);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (side == 0 || QIcon::fromTheme(themeIcon).isNull())
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto scaled = [side](double fraction) { return std::max(1, qRound(side * fraction)); };
    switch (r.shape) {
    case Shape::plain:
        painter.drawImage(0, 0, tintedGlyph(themeIcon, side, color));
        break;
    case Shape::disc: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        drawCentred(painter, tintedGlyph(themeIcon, scaled(r.inner), Qt::black), {0.5, 0.5}, side);
        break;
    }
    case Shape::ring: {
        // Adwaita's strokes are an eighth of the icon wide.
        const double stroke = std::max(1.0, side / 12.0);
        painter.setPen(QPen(color, stroke));
        painter.setBrush(Qt::NoBrush);
        const double inset = stroke / 2 + 0.5;
        painter.drawEllipse(QRectF(image.rect()).adjusted(inset, inset, -inset, -inset));
        drawCentred(painter, tintedGlyph(themeIcon, scaled(r.inner), color), {0.5, 0.5}, side);
        break;
    }
    case Shape::sparkles:
        drawCentred(painter, tintedGlyph(themeIcon, scaled(0.62), color), {0.38, 0.62}, side);
        drawCentred(painter, tintedGlyph(themeIcon, scaled(0.36), color), {0.78, 0.24}, side);
        drawCentred(painter, tintedGlyph(themeIcon, scaled(0.26), color), {0.84, 0.8}, side);
        break;
    case Shape::question: {
        painter.drawImage(0, 0, tintedGlyph(themeIcon, side, color));
        QFont font = painter.font();
        font.setPixelSize(scaled(0.5));
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(color);
        // The folder's body lies below its tab: the mark sits in its middle.
        painter.drawText(QRectF(0, side * 0.3, side, side * 0.58), Qt::AlignCenter,
                         QStringLiteral("?"));
        break;
    }
    }
    return image;
}

QIcon icon(Symbol symbol, Theme::Role role) {
    return QIcon(new SymbolIconEngine(symbol, role));
}

} // namespace dustwick::Symbols
