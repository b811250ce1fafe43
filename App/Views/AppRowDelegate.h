// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/TwoLineRowDelegate.h"

namespace dustwick {

// Draws one application of the sidebar (AppListModel): its icon, its name
// with the running dot, its bundle identifier, and its size on the right in
// digits of equal width; every second row striped. All rows are one height.
// Tooltips belong to the running dot and the size.
class AppRowDelegate : public TwoLineRowDelegate {
    Q_OBJECT

public:
    // Room kept free right of the size, so that sizes line up under the
    // header's sort buttons.
    static constexpr int trailingInset = 16;

    explicit AppRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    Tip tipAt(const QStyleOptionViewItem&, const QModelIndex&, QPointF at) const override;
};

} // namespace dustwick
