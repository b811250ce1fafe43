// SPDX-License-Identifier: MIT
#include "App/Views/WindowAlerts.h"

#include "App/State/AppState.h"
#include "App/Views/Alert.h"

#include <QApplication>
#include <QPushButton>

namespace dustwick {

namespace {

// Registers the helper daemon; a failure becomes the state's error text
// unchanged, which the first alert then shows. Holds no view: registration
// may wait on an administrator's password long after the window closed.
QCoro::Task<> enableHelper(QPointer<AppState> state) {
    const std::optional<QString> error = co_await state->helper()->registerHelper();
    // After the wait, `state` is checked again because the AppState may have been destroyed
    // meanwhile. A nullopt result means no error is reported.
    if (state && error)
        state->setRemovalError(*error);
}

} // namespace

WindowAlerts::WindowAlerts(AppState& state, QWidget* host)
    : QObject(host), m_state(state), m_host(host) {
    // All three fields' change signals lead to follow().
    for (const auto changed : {&AppState::removalErrorChanged, &AppState::needsAppManagementChanged,
                               &AppState::needsHelperChanged})
        connect(&m_state, changed, this, &WindowAlerts::follow);
}

Alert* WindowAlerts::showing() const {
    return m_showing;
}

bool WindowAlerts::isDue(Kind kind) const {
    switch (kind) {
    case Kind::removalError:
        return m_state.removalError().has_value();
    case Kind::appManagement:
        return m_state.needsAppManagement();
    case Kind::helper:
        return m_state.needsHelper();
    }
    // Reached only by a value outside the enumerators.
    return false;
}

void WindowAlerts::follow() {
    // m_showing turns null once the alert showing is destroyed.
    if (m_showing) {
        // What shows follows the state: an error text that changed is
        // shown, an alert no longer asked for goes.
        if (!isDue(m_showingKind)) {
            // Rejecting emits finished, so closed() runs, clears the field and presents whatever
            // else is due.
            m_showing->reject();
            return;
        }
        // Only the removal error has text that can change while it shows. The other alerts keep
        // their fixed wording.
        if (m_showingKind == Kind::removalError)
            m_showing->setMessage(*m_state.removalError());
        return;
    }
    presentIfDue();
}

void WindowAlerts::presentIfDue() {
    // Nothing is presented while an alert shows, while the host's window is not active, or while
    // any other modal widget, such as a trash confirmation, is open. A later call to presentIfDue
    // shows what stayed due.
    if (m_showing || !m_host->isActiveWindow() || QApplication::activeModalWidget())
        return;
    // The order of this list is the priority: the removal error comes first, then App Management,
    // then the helper.
    for (const Kind kind : {Kind::removalError, Kind::appManagement, Kind::helper}) {
        if (isDue(kind)) {
            present(kind);
            return;
        }
    }
}

void WindowAlerts::present(Kind kind) {
    Alert* alert = nullptr;
    switch (kind) {
    case Kind::removalError:
        alert = new Alert(Symbol::exclamationmarkTriangle, Theme::Role::caution,
                          tr("Some items could not be moved to the Trash"), *m_state.removalError(),
                          m_host->window());
        alert->setObjectName(QStringLiteral("removalErrorAlert"));
        // OK has the reject role, since this alert has no primary action to run.
        alert->addButton(tr("OK"), QDialogButtonBox::RejectRole, QStringLiteral("okButton"))
            ->setDefault(true);
        break;
    case Kind::appManagement:
        alert = new Alert(
            Symbol::shield, Theme::Role::secondaryText,
            tr("Dustwick needs permission to remove apps"),
            tr("macOS allows moving other apps to the Trash only after Dustwick is enabled under "
               "Privacy & Security › App Management. Turn it on, then quit and reopen Dustwick "
               "and try again."),
            m_host->window());
        alert->setObjectName(QStringLiteral("appManagementAlert"));
        // Only the accept-role buttons count as choosing the primary action in closed().
        alert->addButton(tr("Open System Settings"), QDialogButtonBox::AcceptRole,
                         QStringLiteral("openSystemSettingsButton"));
        alert->addButton(tr("Cancel"), QDialogButtonBox::RejectRole,
                         QStringLiteral("cancelButton"));
        break;
    case Kind::helper:
        alert = new Alert(
            Symbol::shield, Theme::Role::secondaryText, tr("This app needs the Dustwick helper"),
            tr("This app is installed with system ownership, so only the Dustwick helper can "
               "move it to the Trash. Enable the helper, then turn on Dustwick under System "
               "Settings › Login Items › “Allow in the Background” — that switch approves the "
               "helper, it does not launch Dustwick at login. Then try again."),
            m_host->window());
        alert->setObjectName(QStringLiteral("helperAlert"));
        alert->addButton(tr("Enable Helper"), QDialogButtonBox::AcceptRole,
                         QStringLiteral("enableHelperButton"));
        alert->addButton(tr("Cancel"), QDialogButtonBox::RejectRole,
                         QStringLiteral("cancelButton"));
        break;
    }
    // Application modality keeps every other window from taking input while the alert shows.
    alert->setWindowModality(Qt::ApplicationModal);
    // The alert is recorded before it opens, so a state change while it shows goes to follow()'s
    // showing branch.
    m_showing = alert;
    m_showingKind = kind;
    // `kind` is captured by value. finished is emitted however the dialog ends: a button, Escape
    // or closing.
    connect(alert, &QDialog::finished, this,
            [this, kind](int result) { closed(kind, result == QDialog::Accepted); });
    alert->open();
}

void WindowAlerts::closed(Kind kind, bool chosePrimary) {
    // Clearing m_showing first means any change signal from the setters below reaches presentIfDue
    // instead of acting on a closed alert.
    m_showing = nullptr;
    // However the alert closed, its field is cleared first: the action may
    // raise the next alert (a failed registration's error).
    switch (kind) {
    case Kind::removalError:
        m_state.setRemovalError(std::nullopt);
        break;
    case Kind::appManagement:
        m_state.setNeedsAppManagement(false);
        if (chosePrimary)
            m_state.openAppManagementSettings();
        break;
    case Kind::helper:
        m_state.setNeedsHelper(false);
        if (chosePrimary)
            enableHelper(&m_state);
        break;
    }
    // Once this alert is done, the next alert still due is shown, if any.
    presentIfDue();
}

} // namespace dustwick
