// SPDX-License-Identifier: MIT
#include "App/Views/ChecklistView.h"

#include "App/Desktop/QtPath.h"
#include "App/Desktop/Workspace.h"
#include "App/Views/ChecklistRoles.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace dustwick {

// The delegate is parented to the view and dies with it. setUniformItemSizes relies on sizeHint
// being the same for every row. With NoSelection, the delegate's focus tint is the only mark on a
// row.
ChecklistView::ChecklistView(Workspace& workspace, QWidget* parent)
    : QListView(parent), m_workspace(workspace),
      m_delegate(new ChecklistRowDelegate(workspace, this)) {
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
}

// Builds the option the way the view does for painting, with the row's visualRect, so the
// rectangles match those the delegate used to draw and to hit-test.
ChecklistRowDelegate::Layout ChecklistView::rowLayout(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return m_delegate->layout(option, index);
}

void ChecklistView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Only a bare Space on a checkable current row toggles it, by the same rule as a click. Every
    // other key goes to QListView.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        current.isValid() && (current.flags() & Qt::ItemIsUserCheckable)) {
        const bool isChecked = current.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(current, isChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ChecklistView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu is for the current row; from the mouse,
    // for the row under the pointer (the event comes from the viewport).
    const QModelIndex row =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    const QString path = row.data(ChecklistRoles::revealPathRole).toString();
    // Section rows and empty space have no reveal path. Ignoring the event lets it travel on to
    // the parent widget.
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("checklistMenu"));
    // popup does not block, so the menu deletes itself on closing. The lambda holds its own copy
    // of the path, not the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(tr("Show in Finder"));
    reveal->setObjectName(QStringLiteral("revealAction"));
    connect(reveal, &QAction::triggered, this,
            [this, path] { m_workspace.reveal(QtPath::fromText(path)); });
    // From the keyboard, the menu opens at the centre of the current row, mapped from viewport
    // coordinates to global ones.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(visualRect(row).center())
                          : event->globalPos();
    menu->popup(at);
    event->accept();
}

} // namespace dustwick
