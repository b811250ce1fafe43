// SPDX-License-Identifier: MIT
#include "App/Views/SidebarRow.h"

#include <QPainter>

namespace dustwick::SidebarRow {

// Unselected rows return at once and get no highlight.
void paintSelection(QPainter& painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Selected))
        return;
    // Saving and restoring keeps the pen, brush and antialiasing set here from carrying into
    // whatever the caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor highlight = option.palette.color(QPalette::Highlight);
    // A list without the focus keeps its selection, quieter.
    if (!(option.state & QStyle::State_HasFocus) && option.widget && !option.widget->hasFocus())
        highlight.setAlphaF(0.85f);
    painter.setBrush(highlight);
    // The highlight is inset 6 px left and right and 1 px top and bottom, with 6 px corners. A
    // 200×28 row at the origin gets a highlight spanning x 6 to 194 and y 1 to 27.
    painter.drawRoundedRect(QRectF(option.rect).adjusted(6, 1, -6, -1), 6, 6);
    painter.restore();
}

} // namespace dustwick::SidebarRow
