// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QSplitter;

namespace dustwick {

class AppState;
class DetailArea;
class Sidebar;
class WindowAlerts;
class Workspace;

// The content of a main window: the sidebar and the detail area side by
// side, the window's alerts, and a drop target for application bundles.
// Return clicks the shown screen's "Move to Trash…" (MoveToTrashButton).
// When first shown it loads the application list (each further window
// does too); the scan that follows a change of selection is the state's
// own doing. Keeps nothing of its own but what it shows.
class ContentView : public QWidget {
    Q_OBJECT

public:
    // The smallest the content may be.
    static constexpr QSize minimumContentSize{720, 460};

    // `state` and `workspace` must outlive the view.
    ContentView(AppState& state, Workspace& workspace, QWidget* parent = nullptr);

    WindowAlerts& alerts() const { return *m_alerts; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    AppState& m_state;
    QSplitter* m_splitter;
    Sidebar* m_sidebar;
    DetailArea* m_detail;
    WindowAlerts* m_alerts;
    bool m_hasAppeared = false;
};

} // namespace dustwick
