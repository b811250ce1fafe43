// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/AppStateServices.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class QWidget;

namespace dustwick {

class AboutDialog;
class AppState;
class MainWindow;
class Workspace;

// The application: its one state, shared by every main window, the
// desktop's workspace, and the commands of its menus. Lives as long as the
// process; closing the windows does not end the state. UI thread only.
class DustwickApp : public QObject {
    Q_OBJECT

public:
    // A state built on `services`; `website` is the product's website.
    DustwickApp(AppStateServices services, std::unique_ptr<Workspace> workspace, QUrl website,
                QObject* parent = nullptr);
    // Closes the windows still open: they show the state.
    ~DustwickApp() override;

    AppState& state() const { return *m_state; }
    Workspace& workspace() const { return *m_workspace; }
    const QUrl& website() const { return m_website; }

    // A further main window over the same state, shown and brought to the
    // front.
    MainWindow* openWindow();
    // The main windows open now, oldest first.
    QList<MainWindow*> windows() const;

    // Shows the About dialog over `parent`; one at a time.
    void showAbout(QWidget* parent);
    // Opens the website in the desktop's browser.
    void openWebsite();
    // Closes every window and ends the event loop.
    void quit();

    // The application's icon, from the resources.
    static QIcon icon();

    // The helper client's approval step, taken when registration leaves the
    // daemon waiting for an administrator's approval and when the startup
    // screen asks for the Login Items pane: this desktop has no such pane,
    // so the person is told so, and how an administrator starts the
    // daemon.
    static void tellApprovalNeeded();

private:
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<AppState> m_state;
    QUrl m_website;
    QList<QPointer<MainWindow>> m_windows;
    QPointer<AboutDialog> m_about;
};

} // namespace dustwick
