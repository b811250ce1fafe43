// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace dustwick {

// Draws one of the sidebar's screen entries: its symbol and its title, with
// the sidebar's selection.
class ScreenRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace dustwick
