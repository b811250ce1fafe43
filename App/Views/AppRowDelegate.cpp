// SPDX-License-Identifier: MIT
#include "App/Views/AppRowDelegate.h"

#include "App/Desktop/Theme.h"
#include "App/Views/AppListModel.h"
#include "App/Views/SidebarRow.h"
#include "App/Views/TabularDigits.h"

#include <QPainter>

namespace dustwick {

namespace {

constexpr int spacing = 8;    // between icon, text and size
constexpr int dotSpacing = 6; // between name and running dot
constexpr qreal dotSize = 5;

// The running dot is small: a little room around it counts.
QRectF dotArea(const QRectF& dot) {
    // A 5-pixel dot gets an 11 × 11 area for its tooltip.
    return dot.adjusted(-3, -3, 3, 3);
}

// Where the parts of the row drawn with `option` lie.
struct Layout {
    QRect icon;
    QRect name;
    QRectF runningDot; // empty when the application is not running
    QRect identifier;
    QRectF size; // empty without a size
};

// Painting and tooltips use the same layout, so a tooltip answers exactly where its part is drawn.
Layout layout(const AppRowDelegate& delegate, const QStyleOptionViewItem& option,
              const QModelIndex& index) {
    const QRect row = option.rect;
    const QFontMetrics nameMetrics(option.font);
    const QFontMetricsF captionMetrics(TwoLineRowDelegate::captionFont(option));
    Layout l;
    l.icon = delegate.glyph(row);

    // `right()` is the last pixel inside the row, so +1 gives the edge past it: a row spanning 0
    // to 299 puts the size's right edge at 299 − 16 + 1 = 284.
    qreal right = row.right() - AppRowDelegate::trailingInset + 1;
    const QString size = index.data(AppListModel::sizeTextRole).toString();
    if (!size.isEmpty()) {
        // The size ends at that edge and the text ends a spacing before it: a size 40 wide spans
        // 244 to 284, leaving the text up to 236.
        const qreal width = TabularDigits::width(captionMetrics, size);
        l.size = QRectF(right - width, row.top(), width, row.height());
        right = l.size.left() - spacing;
    }

    const auto [textLeft, textTop] = delegate.textOrigin(option);
    const bool isRunning = index.data(AppListModel::isRunningRole).toBool();
    // On a row too narrow for the text, the width stays at 0 rather than going negative.
    const int textWidth = std::max(0, static_cast<int>(right) - textLeft);
    // A running application's name gives up the dot's spacing, the dot and one pixel: 6 + 5 + 1 =
    // 12 pixels.
    const int nameRoom =
        isRunning ? std::max(0, textWidth - dotSpacing - int(dotSize) - 1) : textWidth;
    // The dot follows the name as drawn, not the end of its room: a name 80 wide in a room of 150
    // puts the dot at 86 from the text's left.
    const int nameWidth =
        std::min(nameRoom, nameMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
    // The rectangle spans the whole room; painting elides the name to its width.
    l.name = QRect(textLeft, textTop, nameRoom, nameMetrics.height());
    if (isRunning) {
        l.runningDot = QRectF(textLeft + nameWidth + dotSpacing,
                              textTop + (nameMetrics.height() - dotSize) / 2, dotSize, dotSize);
    }
    // The identifier line starts below the name after the line spacing and takes the full text
    // width, as the dot stays on the name's line.
    l.identifier = QRect(textLeft, l.name.bottom() + 1 + delegate.metrics().lineSpacing, textWidth,
                         TwoLineRowDelegate::captionHeight(option));
    return l;
}

} // namespace

AppRowDelegate::AppRowDelegate(QObject* parent)
    : TwoLineRowDelegate({.inset = 10, .glyphSize = 28, .spacing = spacing, .lineSpacing = 2},
                         parent) {}

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const bool isSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;

    // Saving and restoring keeps this row's font, pen, brush and antialiasing from reaching the
    // next row painted.
    painter->save();
    // Stripes follow the position in the list as shown: every odd row.
    if (index.row() % 2 == 1)
        painter->fillRect(option.rect, Theme::color(Theme::Role::rowStripe, palette));
    // The selection is painted after the stripe, so it covers it.
    SidebarRow::paintSelection(*painter, option);

    const Layout l = layout(*this, option, index);
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(painter, l.icon);

    const QColor primary = isSelected ? palette.color(QPalette::HighlightedText)
                                      : Theme::color(Theme::Role::primaryText, palette);
    QColor secondary = isSelected ? palette.color(QPalette::HighlightedText)
                                  : Theme::color(Theme::Role::secondaryText, palette);
    // Selected, both lines take the highlighted text colour, and the second is dimmed so that it
    // still reads as secondary.
    if (isSelected)
        secondary.setAlphaF(0.8f);

    painter->setFont(option.font);
    painter->setPen(primary);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(name, Qt::ElideRight, l.name.width()));

    if (!l.runningDot.isEmpty()) {
        // Antialiasing keeps the 5-pixel dot round; its ring is a half-pixel pen.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Theme::color(Theme::Role::running, palette));
        painter->setPen(QPen(Theme::color(Theme::Role::dotRing, palette), 0.5));
        painter->drawEllipse(l.runningDot);
    }

    const QFont caption = captionFont(option);
    painter->setFont(caption);
    painter->setPen(secondary);
    const QString identifier = index.data(AppListModel::bundleIDRole).toString();
    painter->drawText(
        l.identifier, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(caption).elidedText(identifier, Qt::ElideRight, l.identifier.width()));
    if (!l.size.isEmpty())
        TabularDigits::drawRightAligned(*painter, l.size,
                                        index.data(AppListModel::sizeTextRole).toString());
    painter->restore();
}

AppRowDelegate::Tip AppRowDelegate::tipAt(const QStyleOptionViewItem& option,
                                          const QModelIndex& index, QPointF at) const {
    const Layout l = layout(*this, option, index);
    // The dot is tested before the size, within its enlarged area, and that area is the tooltip's
    // rectangle.
    if (!l.runningDot.isEmpty() && dotArea(l.runningDot).contains(at))
        return {tr("Running — quit before uninstalling"), dotArea(l.runningDot).toAlignedRect()};
    // The size's hit area is widened by 2 pixels on each side.
    if (!l.size.isEmpty() && l.size.adjusted(-2, 0, 2, 0).contains(at))
        return {index.data(AppListModel::sizeHelpRole).toString(), l.size.toAlignedRect()};
    return {};
}

} // namespace dustwick
