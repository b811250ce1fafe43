// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/TrashConfirmation.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QStackedWidget;

namespace dustwick {

class AppState;
class ChecklistView;
class EmptyState;
class FilterField;
class MoveToTrashButton;
class OrphanListModel;
class ScreenScaffold;
class Workspace;

// The "Orphaned leftovers" screen: files keyed by bundle identifiers that no
// installed application claims, in two sections (OrphanListModel), with a
// filter over their full paths; "Select all" ("Select all filtered" while
// filtering) ticks or unticks the entries shown and leaves hidden ones as
// they are; the summary counts every ticked entry, shown or not, and so
// does the confirmation, after which the ticked entries go to the Trash
// (AppState::cleanSelectedOrphans). While the list is being made the whole
// screen is a progress indicator. Selecting the screen again starts with an
// empty filter and no confirmation. The state and the workspace must
// outlive the view.
class OrphansView : public QWidget {
    Q_OBJECT

public:
    OrphansView(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

    OrphanListModel& model() const { return *m_model; }
    // The confirmation showing, if any.
    TrashConfirmation* confirmation() const { return m_confirmation; }

private:
    QWidget* makeHeader();
    void fillFooter();
    void showList();
    void showSelection();
    void filterEdited(const QString& text);
    void selectAllClicked();
    void confirm();
    void selectionChanged();

    AppState& m_state;
    OrphanListModel* m_model;
    ScreenScaffold* m_scaffold = nullptr;
    FilterField* m_filter = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_nothingFound = nullptr;
    ChecklistView* m_list = nullptr;
    QCheckBox* m_selectAll = nullptr;
    QLabel* m_summary = nullptr;
    MoveToTrashButton* m_move = nullptr;
    QPointer<TrashConfirmation> m_confirmation;
};

} // namespace dustwick
