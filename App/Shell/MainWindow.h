// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>

namespace dustwick {

class AppState;
class ContentView;
class DustwickApp;

// One main window: the content view over the application's one state, and
// the menus. Deletes itself when closed.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `app` must outlive the window.
    explicit MainWindow(DustwickApp& app, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }

private:
    void makeMenus(DustwickApp& app);
    // "Recently Removed…", over this window; it deletes itself when closed.
    void showRecentlyRemoved(AppState& state);

    ContentView* m_content;
};

} // namespace dustwick
