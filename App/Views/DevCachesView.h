// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/TrashConfirmation.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace dustwick {

class AppState;
class DevCacheListModel;
class MoveToTrashButton;
class ScreenScaffold;
class Workspace;

// The "Developer caches" screen: the caches of developer tools present on
// this Mac with their sizes (DevCacheListModel), nothing ticked for the
// person; the summary counts the ticked ones, and after the confirmation
// they go to the Trash (AppState::cleanSelectedCaches). While they are
// measured the whole screen is a progress indicator. Selecting the screen
// again starts with no confirmation. The state and the workspace must
// outlive the view.
class DevCachesView : public QWidget {
    Q_OBJECT

public:
    DevCachesView(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

    // The confirmation showing, if any.
    TrashConfirmation* confirmation() const { return m_confirmation; }

private:
    void showCaches();
    void confirm();

    AppState& m_state;
    DevCacheListModel* m_model;
    ScreenScaffold* m_scaffold = nullptr;
    QLabel* m_summary = nullptr;
    MoveToTrashButton* m_move = nullptr;
    QPointer<TrashConfirmation> m_confirmation;
};

} // namespace dustwick
