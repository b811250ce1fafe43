// SPDX-License-Identifier: MIT
#include "App/Views/RemovalRowDelegate.h"

#include "App/Desktop/Symbol.h"
#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"

#include <QPainter>
#include <algorithm>

namespace dustwick {

namespace {

// The margin on both sides of the row: the base class uses it before the glyph, and paint takes it
// off again at the right end of both text lines, so the text stops as far from the row's right
// edge as the glyph starts from its left.
constexpr int inset = 12;

} // namespace

// An 18-point glyph, 8 points between the glyph and the text, and 1 point between the two lines;
// the base class lays the row out from these numbers.
RemovalRowDelegate::RemovalRowDelegate(QObject* parent)
    : TwoLineRowDelegate({.inset = inset, .glyphSize = 18, .spacing = 8, .lineSpacing = 1},
                         parent) {}

void RemovalRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The background comes first, outside save/restore, so that the font and pens set below are
    // reset after the text is drawn.
    drawBackground(painter, option, index);

    const QRect row = option.rect;
    const QPalette& palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The model gives the symbol and its colour role as plain ints, and the casts turn them back
    // into the enums; both roles must hold valid values.
    Symbols::icon(static_cast<Symbol>(index.data(symbolRole).toInt()),
                  static_cast<Theme::Role>(index.data(toneRole).toInt()))
        .paint(painter, glyph(row));

    const auto [left, top] = textOrigin(option);
    // The text runs from the origin to the right inset: a row spanning x 0–299 with the text
    // starting at 42 leaves 300 − 12 − 42 = 246. On very narrow rows this is clamped to 0 and does
    // not go negative.
    const int width = std::max(0, row.right() + 1 - inset - left);
    const QFontMetrics metrics(option.font);
    const QRect first(left, top, width, metrics.height());
    painter->setFont(option.font);
    painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                             : Theme::color(Theme::Role::primaryText, palette));
    // Middle elision keeps both ends of a long text, so the start and the name at the end both
    // stay visible.
    painter->drawText(
        first, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, width));

    const QFont caption = captionFont(option);
    // The second line starts one pixel below the first line's bottom plus the base's lineSpacing
    // (1 here), and is as tall as the caption font needs.
    const QRect second(left, first.bottom() + 1 + this->metrics().lineSpacing, width,
                       captionHeight(option));
    painter->setFont(caption);
    painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                             : Theme::color(Theme::Role::secondaryText, palette));
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(caption).elidedText(index.data(detailRole).toString(),
                                                       Qt::ElideMiddle, width));
    painter->restore();
}

RemovalRowDelegate::Tip RemovalRowDelegate::tipAt(const QStyleOptionViewItem& option,
                                                  const QModelIndex& index, QPointF) const {
    // The tooltip area is the whole row, whatever point is hovered, so one tip covers both lines
    // and the glyph.
    return {index.data(Qt::ToolTipRole).toString(), option.rect};
}

} // namespace dustwick
