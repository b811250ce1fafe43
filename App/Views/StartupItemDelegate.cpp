// SPDX-License-Identifier: MIT
#include "App/Views/StartupItemDelegate.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Views/StartupItemListModel.h"
#include "App/Views/TagCapsule.h"

#include <QPainter>
#include <cmath>

namespace dustwick {

namespace {

constexpr int inset = 12;      // left of the symbol, right of the developer
constexpr int spacing = 8;     // between symbol, text and developer
constexpr int kindSpacing = 6; // between the name and its capsule

// Where the parts of the row drawn with `option` lie.
struct Layout {
    QRect symbol;
    QRect name;
    QRectF kind; // the capsule
    QRect reason;
    QRect developer; // empty without a developer
};

// Every rectangle is derived from the row and the index alone, so paint and tipAt agree on where
// each part lies. The developer is placed first, from the right edge. The name and its capsule
// then share what is left.
Layout layout(const StartupItemDelegate& delegate, const QStyleOptionViewItem& option,
              const QModelIndex& index) {
    const QRect row = option.rect;
    const QFontMetrics nameMetrics(option.font);
    // Whole pixels rounded up: a width rounded down would shorten the text
    // drawn in it.
    const auto advance = [](const QFont& font, const QString& text) {
        return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    };
    Layout l;
    l.symbol = delegate.glyph(row);

    // row.right() is inclusive, so +1 gives the row's right edge. The inset is then taken off it.
    int right = row.right() + 1 - inset;
    const QString developer = index.data(StartupItemListModel::developerRole).toString();
    if (!developer.isEmpty()) {
        // The developer gives way to the name when the row is narrow.
        const int width =
            std::min(advance(TwoLineRowDelegate::captionFont(option), developer), row.width() / 3);
        // The developer is capped at a third of the row. In a 600 px row, a developer 250 px wide
        // is held to 200 px and elided when drawn.
        l.developer = QRect(right - width, row.top(), width, row.height());
        // The name's room ends one spacing before the developer.
        right = l.developer.left() - spacing;
    }

    const auto [textLeft, textTop] = delegate.textOrigin(option);
    const QSizeF kind =
        TagCapsule::size(option.font, index.data(StartupItemListModel::kindRole).toString());
    // Clamped at zero, so a very narrow row yields zero widths rather than negative ones.
    const int room = std::max(0, right - textLeft);
    // The capsule is kept whole and the name shrinks instead. With 300 px of room and a 50.4 px
    // capsule (rounded up to 51), the name gets at most 300 − 6 − 51 = 243 px.
    const int nameRoom =
        std::max(0, room - kindSpacing - static_cast<int>(std::ceil(kind.width())));
    // The name takes only its own width, so the capsule follows the text directly rather than
    // sitting at the right edge.
    const int nameWidth =
        std::min(nameRoom, advance(option.font, index.data(Qt::DisplayRole).toString()));
    l.name = QRect(textLeft, textTop, nameWidth, nameMetrics.height());
    // The capsule is centred vertically on the name's line.
    l.kind = QRectF(QPointF(textLeft + nameWidth + kindSpacing,
                            textTop + (nameMetrics.height() - kind.height()) / 2),
                    kind);
    // The reason spans the whole room on the second line, starting lineSpacing below the name's
    // bottom.
    l.reason = QRect(textLeft, l.name.bottom() + 1 + delegate.metrics().lineSpacing, room,
                     TwoLineRowDelegate::captionHeight(option));
    return l;
}

} // namespace

// inset and spacing reuse the constants that layout uses. lineSpacing is the gap layout puts
// between the two lines.
StartupItemDelegate::StartupItemDelegate(QObject* parent)
    : TwoLineRowDelegate({.inset = inset, .glyphSize = 18, .spacing = spacing, .lineSpacing = 1},
                         parent) {}

void StartupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The background comes first, so everything after it is drawn on top.
    drawBackground(painter, option, index);

    const Layout l = layout(*this, option, index);
    const QPalette& palette = option.palette;
    const QColor secondary = Theme::color(Theme::Role::secondaryText, palette);
    // Saved because the font and pen change below. Restored once the developer is drawn.
    painter->save();

    const bool isEnabled = index.data(StartupItemListModel::isEnabledRole).toBool();
    // An item still switched on gets the filled symbol in the caution colour. A switched-off item
    // gets the outline in the secondary colour.
    Symbols::icon(isEnabled ? Symbol::powerCircleFill : Symbol::powerCircle,
                  isEnabled ? Theme::Role::caution : Theme::Role::secondaryText)
        .paint(painter, l.symbol);

    painter->setFont(option.font);
    painter->setPen(Theme::color(Theme::Role::primaryText, palette));
    // Elided in the middle, so both ends of a long name survive within the width layout gave it.
    painter->drawText(
        l.name, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font)
            .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, l.name.width()));

    TagCapsule::paint(*painter, l.kind, option.font,
                      index.data(StartupItemListModel::kindRole).toString(), palette);

    const QFont caption = captionFont(option);
    const QFontMetrics captionMetrics(caption);
    painter->setFont(caption);
    // The reason and the developer both use the caption font in the secondary colour.
    painter->setPen(secondary);
    painter->drawText(
        l.reason, Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(index.data(StartupItemListModel::reasonRole).toString(),
                                  Qt::ElideRight, l.reason.width()));
    // Skipped when layout left the developer's rect empty, which happens when the index has no
    // developer.
    if (!l.developer.isEmpty()) {
        painter->drawText(
            l.developer, Qt::AlignRight | Qt::AlignVCenter,
            captionMetrics.elidedText(index.data(StartupItemListModel::developerRole).toString(),
                                      Qt::ElideRight, l.developer.width()));
    }
    painter->restore();
}

StartupItemDelegate::Tip StartupItemDelegate::tipAt(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index, QPointF at) const {
    // The symbol is small: a little room around it counts.
    const QRect symbol = layout(*this, option, index).symbol.adjusted(-3, -3, 3, 3);
    if (!symbol.contains(at.toPoint()))
        return {};
    // The text follows the item's switch state. The enlarged rectangle is returned with it.
    return {
        StartupItemListModel::switchText(index.data(StartupItemListModel::isEnabledRole).toBool()),
        symbol};
}

} // namespace dustwick
