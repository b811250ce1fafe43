// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace dustwick {

class Workspace;

// Draws one row of a checklist (ChecklistRoles): a checkbox; the item's
// icon or symbol; its name, truncated in the middle, followed by its tag
// capsule and marks; below the name its detail in the caption font; its size
// at the right in digits of equal width; and a reveal button. Section rows
// show their title. Every row is one height, so that a view may use uniform
// row sizes.
//
// A click on the checkbox ticks or unticks the row through the model's
// setData(Qt::CheckStateRole); a click on the reveal button shows the item
// in the file manager. Tooltips explain the marks and the reveal button,
// and give the item's full path over its name, after the reason of an item
// the extended rules added (which also explains its question mark). UI
// thread only.
class ChecklistRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Where the parts of a row lie, in the view's viewport.
    struct Layout {
        QRect checkbox;
        QRectF icon;
        QRectF name;      // the name's text as drawn, shortened or not
        QRectF tag;       // empty without a tag
        QRectF nameMatch; // empty when not matched by name
        QRectF agent;     // empty without a loaded agent
        QRectF shield;    // empty for an item outside the system's Library
        QRectF detail;    // the detail's text as drawn
        QRectF size;      // empty without a size
        QRectF reveal;    // empty without a path to reveal
    };

    // `workspace` must outlive the delegate.
    explicit ChecklistRowDelegate(Workspace& workspace, QObject* parent = nullptr);

    // The parts of the item row drawn with `option`; empty for a section.
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintSection(QPainter& painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const;

    Workspace& m_workspace;
};

} // namespace dustwick
