// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QLineEdit;
class QListView;
class QStandardItemModel;

namespace dustwick {

class AppListModel;
class AppState;
class SortButton;
class Workspace;

// The window's sidebar: the "Search apps" field, the three screens, and the
// applications under their header with the two sort buttons. It shows and
// changes the state's query, sort and selection, and keeps nothing of its
// own: a change made elsewhere (another window, a dropped file) shows here
// too. Up and Down cross between the screens and the applications.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the sidebar.
    Sidebar(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    // The selection, sort and query of the state, shown.
    void showSelection();
    void showSort();
    void showQuery();
    // The person picked `row` of `view`.
    void select(QListView* view, const QModelIndex& row);

    AppState& m_state;
    QLineEdit* m_search;
    QStandardItemModel* m_screens;
    QListView* m_screenList;
    AppListModel* m_apps;
    QListView* m_appList;
    SortButton* m_byName;
    SortButton* m_bySize;
    QWidget* m_header;
    // Set while the views are made to show the state's selection, so that
    // their echo is not taken for the person's choice.
    bool m_isShowingSelection = false;
};

} // namespace dustwick
