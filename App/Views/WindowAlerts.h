// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace dustwick {

class Alert;
class AppState;

// The three alerts of a main window: the removal's errors, the missing App
// Management permission, the missing helper. Each shows while its field of
// the state asks for it, in the active window only, one at a time in that
// order; closing it in any way clears its field. Alerts are application
// modal, so no other window comes to the front meanwhile. A window that
// comes to the front shows an alert that is still due.
class WindowAlerts : public QObject {
    Q_OBJECT

public:
    // `state` must outlive the alerts; `host` is the window's content.
    WindowAlerts(AppState& state, QWidget* host);

    // Shows the first alert that is due, when the host's window is active
    // and no alert or other modal window shows.
    void presentIfDue();

    // The alert showing, if any.
    Alert* showing() const;

private:
    enum class Kind {
        removalError,
        appManagement,
        helper,
    };

    void follow();
    void present(Kind kind);
    void closed(Kind kind, bool chosePrimary);
    bool isDue(Kind kind) const;

    AppState& m_state;
    QWidget* m_host;
    QPointer<Alert> m_showing;
    Kind m_showingKind = Kind::removalError;
};

} // namespace dustwick
