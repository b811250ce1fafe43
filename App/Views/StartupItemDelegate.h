// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace dustwick {

// Draws one stale startup item (StartupItemListModel): its power symbol,
// filled in orange while the item is switched on and outlined in the
// secondary colour once it is off; its name with its kind on a capsule; the
// reason below; the developer on the right. All rows are one height. The
// power symbol's tooltip says whether the item is switched on.
class StartupItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Layout {
        QRect symbol;
        QRect name;
        QRectF kind; // the capsule
        QRect reason;
        QRect developer; // empty without a developer
    };

    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace dustwick
