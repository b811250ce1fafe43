// SPDX-License-Identifier: MIT
#include "App/Shell/DustwickApp.h"

#include "App/Desktop/AboutDialog.h"
#include "App/Desktop/Workspace.h"
#include "App/Shell/MainWindow.h"
#include "App/Shell/UpdateAlerts.h"
#include "App/State/AppState.h"
#include "App/State/SystemdNames.h"
#include "App/Views/Alert.h"

#include <QApplication>
#include <QPushButton>

namespace dustwick {

// The lambdas below reach m_workspace and m_updater through this, so they depend on both being
// built before any signal arrives.
DustwickApp::DustwickApp(AppStateServices services, std::unique_ptr<Workspace> workspace,
                         QUrl website, Updater::Setup updates, QObject* parent)
    : QObject(parent), m_workspace(std::move(workspace)),
      m_state(std::make_unique<AppState>(std::move(services))), m_website(std::move(website)),
      m_updater(std::move(updates)) {
    // Every outcome becomes an alert through showUpdateAlert, which closes the one before; with
    // this as context the connections end when the application object goes.
    connect(&m_updater, &Updater::updateAvailable, this, [this](const AppcastItem& update) {
        showUpdateAlert(UpdateAlerts::updateAvailable(update, m_updater.current(), *m_workspace,
                                                      alertParent()));
    });
    connect(&m_updater, &Updater::upToDate, this, [this] {
        showUpdateAlert(UpdateAlerts::upToDate(m_updater.current(), alertParent()));
    });
    connect(&m_updater, &Updater::checkFailed, this, [this](const QString& reason) {
        showUpdateAlert(UpdateAlerts::checkFailed(reason, alertParent()));
    });
    // Started only after all three signals are connected, so no outcome of the first check can be
    // missed.
    m_updater.start();
}

// The QPointers are null for an alert, dialog or window that has already deleted itself, and
// deleting null does nothing. The windows go in the body, before m_state, which they show, is
// destroyed with the members.
DustwickApp::~DustwickApp() {
    delete m_updateAlert;
    delete m_about;
    for (const QPointer<MainWindow>& window : std::as_const(m_windows))
        delete window;
}

MainWindow* DustwickApp::openWindow() {
    auto* window = new MainWindow(*this);
    // Closed windows delete themselves, leaving null QPointers behind; they are pruned here so the
    // list does not grow with every window ever opened.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<MainWindow*> DustwickApp::windows() const {
    QList<MainWindow*> open;
    // Skips entries for windows closed since the last prune.
    for (const QPointer<MainWindow>& window : m_windows) {
        if (window)
            open.append(window);
    }
    return open;
}

void DustwickApp::showAbout(QWidget* parent) {
    // The one dialog is reused while it lives, so a later call's parent is ignored.
    if (!m_about)
        m_about = new AboutDialog(m_website, *m_workspace, parent);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void DustwickApp::openWebsite() {
    m_workspace->openUrl(m_website);
}

void DustwickApp::checkForUpdates() {
    if (m_updater.isEnabled())
        m_updater.checkNow();
    else
        showUpdateAlert(UpdateAlerts::checksOff(alertParent()));
}

QWidget* DustwickApp::alertParent() const {
    // Not the active window itself: that may be the alert about to be
    // replaced, which would take its successor with it.
    for (QWidget* window = QApplication::activeWindow(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        // The walk goes from each window to its parent's top-level window: an alert active over a
        // main window yields that main window.
        if (auto* main = qobject_cast<MainWindow*>(window))
            return main;
    }
    const QList<MainWindow*> open = windows();
    // windows() lists oldest first, so the last is the newest.
    return open.isEmpty() ? nullptr : open.constLast();
}

void DustwickApp::showUpdateAlert(Alert* alert) {
    // The old alert deletes itself when closed, and m_updateAlert then points to the new one.
    if (m_updateAlert)
        m_updateAlert->close();
    m_updateAlert = alert;
    alert->open();
}

void DustwickApp::quit() {
    // The windows close first, each deleting itself, before the event loop is told to end.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

QIcon DustwickApp::icon() {
    return QIcon(QStringLiteral(":/dev.fenmoor.dustwick.svg"));
}

void DustwickApp::tellApprovalNeeded() {
    // Parented to the active window, which is null when none is active.
    auto* alert = new Alert(
        Symbol::shield, Theme::Role::secondaryText, tr("This desktop has no Login Items settings"),
        tr("On a Mac, System Settings › Login Items approves the Dustwick helper and holds the "
           "switches of startup items. Here the helper is a systemd service: when it is enabled "
           "but not running, an administrator starts it with “systemctl start %1”.")
            .arg(SystemdNames::helperSocketUnit),
        QApplication::activeWindow());
    alert->setObjectName(QStringLiteral("helperApprovalAlert"));
    alert->addButton(tr("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("okButton"));
    alert->open();
}

} // namespace dustwick
