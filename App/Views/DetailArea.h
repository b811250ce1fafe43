// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/DetailRoute.h"
#include "App/Views/SystemClock.h"

#include <QStackedWidget>
#include <map>

class QPushButton;

namespace dustwick {

class AppState;
class DetailView;
class EmptyState;
class Workspace;

// The window's detail column: one page for whatever the sidebar selects
// (DetailRoute), switched as the state changes: the three screens, the
// selected application's detail, "Scanning…", "Moved to Trash" (with "Put
// Back") or "Select an app".
class DetailArea : public QStackedWidget {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the area.
    DetailArea(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

    DetailRoute::Page page() const { return m_page; }

private:
    void route();
    // "Put Back" on the removal's note, while the removal's record is held.
    void showPutBack();

    AppState& m_state;
    Workspace& m_workspace;
    // Times the detail's copy confirmation.
    SystemClock m_clock;
    std::map<DetailRoute::Page, QWidget*> m_pages;
    EmptyState* m_removalNote;
    QPushButton* m_putBack;
    DetailRoute::Page m_page = DetailRoute::Page::selectAnApp;
};

} // namespace dustwick
