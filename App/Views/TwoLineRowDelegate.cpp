// SPDX-License-Identifier: MIT
#include "App/Views/TwoLineRowDelegate.h"

#include "App/Desktop/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <cmath>

namespace dustwick {

TwoLineRowDelegate::TwoLineRowDelegate(Metrics metrics, QObject* parent)
    : QStyledItemDelegate(parent), m_metrics(metrics) {}

void TwoLineRowDelegate::drawBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    // The copy is filled from the model through initStyleOption. Its text and icon are then
    // cleared, so the style paints only the background, selection, hover and focus.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    // Without a widget in the option, the application style is used.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

QFont TwoLineRowDelegate::captionFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::caption, option.font);
}

int TwoLineRowDelegate::captionHeight(const QStyleOptionViewItem& option) {
    // Rounding up keeps a fractional caption height from clipping the second line. A height of
    // 13.2 becomes 14.
    return static_cast<int>(std::ceil(QFontMetricsF(captionFont(option)).height()));
}

int TwoLineRowDelegate::textHeight(const QStyleOptionViewItem& option) const {
    // This is the height of the two-line block: the first line in the view's font, the gap, then
    // the caption line.
    return QFontMetrics(option.font).height() + m_metrics.lineSpacing + captionHeight(option);
}

QRect TwoLineRowDelegate::glyph(const QRect& row) const {
    const int size = m_metrics.glyphSize;
    // The glyph is centred vertically. In a row 40 pixels high, a 16-pixel glyph starts 12 pixels
    // below the row's top.
    return {row.left() + m_metrics.inset, row.top() + (row.height() - size) / 2, size, size};
}

QPoint TwoLineRowDelegate::textOrigin(const QStyleOptionViewItem& option) const {
    const QRect row = option.rect;
    // QRect::right() is inclusive, so right() + 1 is the first pixel past the glyph. The text
    // block is centred vertically as a whole.
    return {glyph(row).right() + 1 + m_metrics.spacing,
            row.top() + (row.height() - textHeight(option)) / 2};
}

QSize TwoLineRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width covers only the inset, the glyph and the spacing, not the text. The height ignores
    // the index, so every row is the taller of glyph and text plus the padding above and below.
    return QSize(m_metrics.inset + m_metrics.glyphSize + m_metrics.spacing,
                 std::max(m_metrics.glyphSize, textHeight(option)) + 2 * m_metrics.verticalPadding);
}

bool TwoLineRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Other help events, and events on no valid index, get the base delegate's behaviour.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Tip tip = tipAt(option, index, event->pos());
    return showTip(event, view, tip.text, tip.area);
}

bool TwoLineRowDelegate::showTip(QHelpEvent* event, QAbstractItemView* view, const QString& text,
                                 const QRect& area) {
    // An empty text hides any tooltip still showing. The event is ignored and false returned, so
    // the view knows no tooltip was shown.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // `area` is in viewport coordinates. Qt hides the tooltip once the pointer leaves it.
    QToolTip::showText(event->globalPos(), text, view->viewport(), area);
    return true;
}

} // namespace dustwick
