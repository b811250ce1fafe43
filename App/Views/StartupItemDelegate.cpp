// SPDX-License-Identifier: MIT
#include "App/Views/StartupItemDelegate.h"

#include "App/Desktop/Symbols.h"
#include "App/Desktop/Theme.h"
#include "App/Views/StartupItemListModel.h"
#include "App/Views/TagCapsule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace dustwick {

namespace {

constexpr int inset = 12; // left of the symbol, right of the developer
constexpr int symbolSize = 18;
constexpr int spacing = 8;     // between symbol, text and developer
constexpr int lineSpacing = 1; // between the name and the reason
constexpr int kindSpacing = 6; // between the name and its capsule
constexpr int verticalPadding = 6;

QFont captionFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::caption, option.font);
}

int captionHeight(const QStyleOptionViewItem& option) {
    return static_cast<int>(std::ceil(QFontMetricsF(captionFont(option)).height()));
}

} // namespace

StartupItemDelegate::Layout StartupItemDelegate::layout(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const {
    const QRect row = option.rect;
    const QFontMetrics nameMetrics(option.font);
    // Whole pixels rounded up: a width rounded down would shorten the text
    // drawn in it.
    const auto advance = [](const QFont& font, const QString& text) {
        return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    };
    Layout l;
    l.symbol = QRect(row.left() + inset, row.top() + (row.height() - symbolSize) / 2, symbolSize,
                     symbolSize);

    int right = row.right() + 1 - inset;
    const QString developer = index.data(StartupItemListModel::developerRole).toString();
    if (!developer.isEmpty()) {
        // The developer gives way to the name when the row is narrow.
        const int width = std::min(advance(captionFont(option), developer), row.width() / 3);
        l.developer = QRect(right - width, row.top(), width, row.height());
        right = l.developer.left() - spacing;
    }

    const int textLeft = l.symbol.right() + 1 + spacing;
    const int textHeight = nameMetrics.height() + lineSpacing + captionHeight(option);
    const int textTop = row.top() + (row.height() - textHeight) / 2;
    const QSizeF kind =
        TagCapsule::size(option.font, index.data(StartupItemListModel::kindRole).toString());
    const int room = std::max(0, right - textLeft);
    const int nameRoom =
        std::max(0, room - kindSpacing - static_cast<int>(std::ceil(kind.width())));
    const int nameWidth =
        std::min(nameRoom, advance(option.font, index.data(Qt::DisplayRole).toString()));
    l.name = QRect(textLeft, textTop, nameWidth, nameMetrics.height());
    l.kind = QRectF(QPointF(textLeft + nameWidth + kindSpacing,
                            textTop + (nameMetrics.height() - kind.height()) / 2),
                    kind);
    l.reason = QRect(textLeft, l.name.bottom() + 1 + lineSpacing, room, captionHeight(option));
    return l;
}

void StartupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The style draws the row's background, hover and focus; the rest is
    // drawn here.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const Layout l = layout(option, index);
    const QPalette& palette = option.palette;
    const QColor secondary = Theme::color(Theme::Role::secondaryText, palette);
    painter->save();

    const bool isEnabled = index.data(StartupItemListModel::isEnabledRole).toBool();
    Symbols::icon(isEnabled ? Symbol::powerCircleFill : Symbol::powerCircle,
                  isEnabled ? Theme::Role::caution : Theme::Role::secondaryText)
        .paint(painter, l.symbol);

    painter->setFont(option.font);
    painter->setPen(Theme::color(Theme::Role::primaryText, palette));
    painter->drawText(
        l.name, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font)
            .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, l.name.width()));

    TagCapsule::paint(*painter, l.kind, option.font,
                      index.data(StartupItemListModel::kindRole).toString(), palette);

    const QFont caption = captionFont(option);
    const QFontMetrics captionMetrics(caption);
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(
        l.reason, Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(index.data(StartupItemListModel::reasonRole).toString(),
                                  Qt::ElideRight, l.reason.width()));
    if (!l.developer.isEmpty()) {
        painter->drawText(
            l.developer, Qt::AlignRight | Qt::AlignVCenter,
            captionMetrics.elidedText(index.data(StartupItemListModel::developerRole).toString(),
                                      Qt::ElideRight, l.developer.width()));
    }
    painter->restore();
}

QSize StartupItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(option.font).height() + lineSpacing + captionHeight(option);
    return QSize(inset + symbolSize + spacing, std::max(symbolSize, text) + 2 * verticalPadding);
}

bool StartupItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Layout l = layout(option, index);
    // The symbol is small: a little room around it counts.
    const QRect symbol = l.symbol.adjusted(-3, -3, 3, 3);
    if (!symbol.contains(event->pos())) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(
        event->globalPos(),
        StartupItemListModel::switchText(index.data(StartupItemListModel::isEnabledRole).toBool()),
        view->viewport(), symbol);
    return true;
}

} // namespace dustwick
