// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/TwoLineRowDelegate.h"

namespace dustwick {

// Draws one stale startup item (StartupItemListModel): its power symbol,
// filled in orange while the item is switched on and outlined in the
// secondary colour once it is off; its name with its kind on a capsule; the
// reason below; the developer on the right. All rows are one height. The
// power symbol's tooltip says whether the item is switched on.
class StartupItemDelegate : public TwoLineRowDelegate {
    Q_OBJECT

public:
    explicit StartupItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    Tip tipAt(const QStyleOptionViewItem&, const QModelIndex&, QPointF at) const override;
};

} // namespace dustwick
