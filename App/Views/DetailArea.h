// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/DetailRoute.h"

#include <QStackedWidget>
#include <map>

namespace dustwick {

class AppState;
class EmptyState;
class Workspace;

// The window's detail column: one page for whatever the sidebar selects
// (DetailRoute), switched as the state changes. The screens and the
// application's checklist are placeholders that say they are still to
// come; "Scanning…", "Moved to Trash" and "Select an app" are final.
class DetailArea : public QStackedWidget {
    Q_OBJECT

public:
    // `state` and `workspace` must outlive the area.
    DetailArea(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

    DetailRoute::Page page() const { return m_page; }

private:
    void route();
    QWidget* makeScanningPage();

    AppState& m_state;
    Workspace& m_workspace;
    std::map<DetailRoute::Page, QWidget*> m_pages;
    EmptyState* m_detail;
    EmptyState* m_removalNote;
    DetailRoute::Page m_page = DetailRoute::Page::selectAnApp;
};

} // namespace dustwick
