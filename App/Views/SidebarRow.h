// SPDX-License-Identifier: MIT
#pragma once

#include <QStyleOptionViewItem>

class QPainter;

// What the sidebar's rows share: their selection, a rounded highlight
// inset from the list's edges.
namespace dustwick::SidebarRow {

// Draws the selection of the row in `option` when it is selected.
void paintSelection(QPainter& painter, const QStyleOptionViewItem& option);

} // namespace dustwick::SidebarRow
