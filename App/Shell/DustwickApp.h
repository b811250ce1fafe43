// SPDX-License-Identifier: MIT
#pragma once

#include "App/Desktop/Updater.h"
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
class Alert;
class AppState;
class MainWindow;
class Workspace;

// The application: its one state, shared by every main window, the
// desktop's workspace, the update check, and the commands of its menus.
// Lives as long as the process; closing the windows does not end the state.
// UI thread only.
class DustwickApp : public QObject {
    Q_OBJECT

public:
    // A state built on `services`; `website` is the product's website. The
    // updater is made from `updates` and started at once; without a feed
    // (the default) it never reaches out.
    DustwickApp(AppStateServices services, std::unique_ptr<Workspace> workspace, QUrl website,
                Updater::Setup updates = {}, QObject* parent = nullptr);
    // Closes the windows still open: they show the state.
    ~DustwickApp() override;

    AppState& state() const { return *m_state; }
    Workspace& workspace() const { return *m_workspace; }
    const QUrl& website() const { return m_website; }
    const Updater& updater() const { return m_updater; }

    // A further main window over the same state, shown and brought to the
    // front.
    MainWindow* openWindow();
    // The main windows open now, oldest first.
    QList<MainWindow*> windows() const;

    // Shows the About dialog over `parent`; one at a time.
    void showAbout(QWidget* parent);
    // Opens the website in the desktop's browser.
    void openWebsite();
    // The person's update check: its outcome shows in an alert over the
    // active window, as does a newer version found by the automatic check;
    // one such alert at a time, the newest. Without a feed the alert says
    // that this build does not check.
    void checkForUpdates();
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
    // The main window whose own or child window is active; else the
    // newest main window; null when none is open.
    QWidget* alertParent() const;
    void showUpdateAlert(Alert* alert);

    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<AppState> m_state;
    QUrl m_website;
    QList<QPointer<MainWindow>> m_windows;
    QPointer<AboutDialog> m_about;
    Updater m_updater;
    QPointer<Alert> m_updateAlert;
};

} // namespace dustwick
