// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/TwoLineRowDelegate.h"

namespace dustwick {

// Draws a row of "Recently Removed…" (a removal, or what putting one back
// did with an item): a symbol in its colour, the display text over the
// detail in the caption font. The whole row's tooltip is the model's.
class RemovalRowDelegate : public TwoLineRowDelegate {
    Q_OBJECT

public:
    // The roles the models give beside the display text and the tooltip.
    enum Role {
        detailRole = Qt::UserRole + 100, // QString: the second line
        symbolRole,                      // int: a Symbol
        toneRole,                        // int: the Theme::Role of the symbol
    };

    explicit RemovalRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    Tip tipAt(const QStyleOptionViewItem& option, const QModelIndex& index,
              QPointF at) const override;
};

} // namespace dustwick
