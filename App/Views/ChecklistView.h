// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/ChecklistRowDelegate.h"

#include <QListView>

namespace dustwick {

class Workspace;

// A screen's checklist: a frameless list of rows drawn by
// ChecklistRowDelegate over a model with the ChecklistRoles, all rows one
// height. Nothing is selected; the current row shows where the keyboard is.
// Space ticks or unticks the current row; the context menu (also from the
// keyboard's menu key) shows the current item in the file manager. UI
// thread only.
class ChecklistView : public QListView {
    Q_OBJECT

public:
    // `workspace` must outlive the view.
    explicit ChecklistView(Workspace& workspace, QWidget* parent = nullptr);

    // Where the parts of the row at `index` lie in the viewport, as drawn
    // now; all empty for a section row.
    ChecklistRowDelegate::Layout rowLayout(const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Workspace& m_workspace;
    ChecklistRowDelegate* m_delegate;
};

} // namespace dustwick
