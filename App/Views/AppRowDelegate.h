// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace dustwick {

// Draws one application of the sidebar (AppListModel): its icon, its name
// with the running dot, its bundle identifier, and its size on the right in
// digits of equal width; every second row striped. All rows are one height.
// Tooltips belong to the running dot and the size.
class AppRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Room kept free right of the size, so that sizes line up under the
    // header's sort buttons.
    static constexpr int trailingInset = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Layout {
        QRect icon;
        QRect name;
        QRectF runningDot; // empty when the application is not running
        QRect identifier;
        QRectF size; // empty without a size
    };

    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace dustwick
