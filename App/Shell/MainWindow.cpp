// SPDX-License-Identifier: MIT
#include "App/Shell/MainWindow.h"

#include "App/Shell/DustwickApp.h"
#include "App/Views/ContentView.h"
#include "App/Views/RecentlyRemovedDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace dustwick {

MainWindow::MainWindow(DustwickApp& app, QWidget* parent)
    : QMainWindow(parent), m_content(new ContentView(app.state(), app.workspace(), this)) {
    setObjectName(QStringLiteral("mainWindow"));
    // Deleted on close, which turns this window's QPointer in DustwickApp's list to null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QApplication::applicationDisplayName());
    setCentralWidget(m_content);
    makeMenus(app);
    resize(980, 640);
}

void MainWindow::makeMenus(DustwickApp& app) {
    // A helper that adds an action with an object name and a shortcut; the default empty key
    // sequence leaves the action without one.
    const auto action = [this](QMenu* menu, const QString& text, const char* name,
                               const QKeySequence& shortcut = {}) {
        QAction* made = menu->addAction(text);
        made->setObjectName(QLatin1String(name));
        made->setShortcut(shortcut);
        return made;
    };

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    // The shortcuts GNOME and KDE give these commands; Qt's standard keys
    // differ with the platform theme (Ctrl+F4 closes on some).
    connect(action(file, tr("&New Window"), "newWindowAction", QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, &app, [&app] { app.openWindow(); });
    // Because the window deletes itself on close, this also destroys it.
    connect(
        action(file, tr("&Close Window"), "closeWindowAction", QKeySequence(Qt::CTRL | Qt::Key_W)),
        &QAction::triggered, this, &QWidget::close);
    file->addSeparator();
    connect(action(file, tr("&Recently Removed…"), "recentlyRemovedAction"), &QAction::triggered,
            this, [this, &app] { showRecentlyRemoved(app.state()); });
    file->addSeparator();
    QAction* quit = action(file, tr("&Quit"), "quitAction", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // QuitRole lets Qt move the action to the application menu on platforms that have one.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, &app, &DustwickApp::quit);

    // This desktop keeps About in the Help menu, after the help itself, and
    // the update check with it, as the application menu groups them.
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    connect(action(help, tr("Dustwick &Website"), "websiteAction"), &QAction::triggered, &app,
            &DustwickApp::openWebsite);
    help->addSeparator();
    QAction* about = action(help, tr("&About Dustwick"), "aboutAction");
    about->setMenuRole(QAction::AboutRole);
    // Only the first About request's window becomes the dialog's parent; later ones reuse the
    // dialog.
    connect(about, &QAction::triggered, this, [this, &app] { app.showAbout(this); });
    QAction* updates = action(help, tr("Check for &Updates…"), "checkForUpdatesAction");
    // An explicit role keeps Qt from choosing one by matching the action's text.
    updates->setMenuRole(QAction::ApplicationSpecificRole);
    connect(updates, &QAction::triggered, &app, &DustwickApp::checkForUpdates);
}

void MainWindow::showRecentlyRemoved(AppState& state) {
    // Each request makes a new dialog over this window; unlike About, none is reused.
    auto* dialog = new RecentlyRemovedDialog(state, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace dustwick
