// SPDX-License-Identifier: MIT
#include "App/Views/AppRowDelegate.h"

#include "App/Desktop/Theme.h"
#include "App/Views/AppListModel.h"
#include "App/Views/SidebarRow.h"
#include "App/Views/TabularDigits.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace dustwick {

namespace {

constexpr int iconSize = 28;
constexpr int leadingInset = 10;
constexpr int spacing = 8;     // between icon, text and size
constexpr int lineSpacing = 2; // between name and identifier
constexpr int dotSpacing = 6;  // between name and running dot
constexpr qreal dotSize = 5;
constexpr int verticalPadding = 6;

QFont captionFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::caption, option.font);
}

} // namespace

AppRowDelegate::Layout AppRowDelegate::layout(const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    const QRect row = option.rect;
    const QFontMetrics nameMetrics(option.font);
    const QFontMetricsF captionMetrics(captionFont(option));
    Layout l;
    l.icon = QRect(row.left() + leadingInset, row.top() + (row.height() - iconSize) / 2, iconSize,
                   iconSize);

    qreal right = row.right() - trailingInset + 1;
    const QString size = index.data(AppListModel::sizeTextRole).toString();
    if (!size.isEmpty()) {
        const qreal width = TabularDigits::width(captionMetrics, size);
        l.size = QRectF(right - width, row.top(), width, row.height());
        right = l.size.left() - spacing;
    }

    const int textLeft = l.icon.right() + 1 + spacing;
    const int textHeight =
        nameMetrics.height() + lineSpacing + static_cast<int>(std::ceil(captionMetrics.height()));
    const int textTop = row.top() + (row.height() - textHeight) / 2;
    const bool isRunning = index.data(AppListModel::isRunningRole).toBool();
    const int textWidth = std::max(0, static_cast<int>(right) - textLeft);
    const int nameRoom =
        isRunning ? std::max(0, textWidth - dotSpacing - int(dotSize) - 1) : textWidth;
    const int nameWidth =
        std::min(nameRoom, nameMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
    l.name = QRect(textLeft, textTop, nameRoom, nameMetrics.height());
    if (isRunning) {
        l.runningDot = QRectF(textLeft + nameWidth + dotSpacing,
                              textTop + (nameMetrics.height() - dotSize) / 2, dotSize, dotSize);
    }
    l.identifier = QRect(textLeft, l.name.bottom() + 1 + lineSpacing, textWidth,
                         static_cast<int>(std::ceil(captionMetrics.height())));
    return l;
}

void AppRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const bool isSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;

    painter->save();
    // Stripes follow the position in the list as shown: every odd row.
    if (index.row() % 2 == 1)
        painter->fillRect(option.rect, Theme::color(Theme::Role::rowStripe, palette));
    SidebarRow::paintSelection(*painter, option);

    const Layout l = layout(option, index);
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(painter, l.icon);

    const QColor primary = isSelected ? palette.color(QPalette::HighlightedText)
                                      : Theme::color(Theme::Role::primaryText, palette);
    QColor secondary = isSelected ? palette.color(QPalette::HighlightedText)
                                  : Theme::color(Theme::Role::secondaryText, palette);
    if (isSelected)
        secondary.setAlphaF(0.8f);

    painter->setFont(option.font);
    painter->setPen(primary);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(name, Qt::ElideRight, l.name.width()));

    if (!l.runningDot.isEmpty()) {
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

QSize AppRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(option.font).height() + lineSpacing +
                     static_cast<int>(std::ceil(QFontMetricsF(captionFont(option)).height()));
    return QSize(leadingInset + iconSize + spacing, std::max(iconSize, text) + 2 * verticalPadding);
}

bool AppRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Layout l = layout(option, index);
    const QPointF at = event->pos();
    QString text;
    // The dot is small: a little room around it counts.
    if (!l.runningDot.isEmpty() && l.runningDot.adjusted(-3, -3, 3, 3).contains(at))
        text = tr("Running — quit before uninstalling");
    else if (!l.size.isEmpty() && l.size.adjusted(-2, 0, 2, 0).contains(at))
        text = index.data(AppListModel::sizeHelpRole).toString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view->viewport(),
                       l.size.contains(at) ? l.size.toAlignedRect()
                                           : l.runningDot.adjusted(-3, -3, 3, 3).toAlignedRect());
    return true;
}

} // namespace dustwick
