// SPDX-License-Identifier: MIT
#include "App/Views/ScreenRowDelegate.h"

#include "App/Desktop/Theme.h"
#include "App/Views/SidebarRow.h"

#include <QPainter>

namespace dustwick {

namespace {

constexpr int leadingInset = 16;
constexpr int symbolSize = 16;
constexpr int spacing = 8;
constexpr int height = 30;

} // namespace

void ScreenRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Everything drawn here changes the painter's font and pen; save/restore gives the next row a
    // clean painter.
    painter->save();
    SidebarRow::paintSelection(*painter, option);
    const bool isSelected = option.state & QStyle::State_Selected;
    // The symbol is centred vertically: in a 30-pixel row a 16-pixel symbol starts (30 − 16) / 2 =
    // 7 pixels down.
    const QRect symbol(option.rect.left() + leadingInset,
                       option.rect.top() + (option.rect.height() - symbolSize) / 2, symbolSize,
                       symbolSize);
    qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
        .paint(painter, symbol, Qt::AlignCenter, isSelected ? QIcon::Selected : QIcon::Normal);
    // The text starts 8 points after the symbol's right edge and stops 16 points before the row's
    // right edge: in a row starting at x 0, the symbol covers 16–31 and the text starts at 40.
    const QRect text = option.rect.adjusted(symbol.right() + 1 - option.rect.left() + spacing, 0,
                                            -leadingInset, 0);
    painter->setFont(option.font);
    painter->setPen(isSelected ? option.palette.color(QPalette::HighlightedText)
                               : Theme::color(Theme::Role::primaryText, option.palette));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                    Qt::ElideRight, text.width()));
    painter->restore();
}

// The width covers only the inset, the symbol and the gap (40); the list's own width sets the
// rest. The height is 30, or the font height plus 8 when that is larger (a 25-pixel font gives
// 33).
QSize ScreenRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(leadingInset + symbolSize + spacing,
                 std::max(height, option.fontMetrics.height() + 8));
}

} // namespace dustwick
