// SPDX-License-Identifier: MIT
#pragma once

#include "App/Views/DetailRoute.h"

#include <QStackedWidget>
#include <map>

namespace dustwick {

class AppState;
class EmptyState;

// The window's detail column: one page for whatever the sidebar selects
// (DetailRoute), switched as the state changes. The screens and the
// application's checklist are placeholders that say they are still to
// come; "Scanning…", "Moved to Trash" and "Select an app" are final.
class DetailArea : public QStackedWidget {
    Q_OBJECT

public:
    // `state` must outlive the area.
    explicit DetailArea(AppState& state, QWidget* parent = nullptr);

    DetailRoute::Page page() const { return m_page; }

private:
    void route();

    AppState& m_state;
    std::map<DetailRoute::Page, QWidget*> m_pages;
    EmptyState* m_detail;
    EmptyState* m_removalNote;
    DetailRoute::Page m_page = DetailRoute::Page::selectAnApp;
};

} // namespace dustwick
