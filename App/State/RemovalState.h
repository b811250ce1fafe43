// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace dustwick {

// What the window shows of the removals and the cleans: whether one runs,
// the error text of the last one, the permissions it found missing and the
// summary of the last completed removal. Written by AppState's operations;
// the alerts and the detail view read it. Every setter signals only a real
// change.
class RemovalState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A removal is running.
    bool isRemoving() const { return m_isRemoving; }
    void setIsRemoving(bool removing);
    // The one error text shown to the user (lines joined by line feeds).
    const std::optional<QString>& error() const { return m_error; }
    void setError(const std::optional<QString>& error);
    // The system refused to move an application bundle: the alert asks for
    // the App Management permission.
    bool needsAppManagement() const { return m_needsAppManagement; }
    void setNeedsAppManagement(bool needs);
    // A bundle only the daemon could move, and the daemon is not enabled.
    bool needsHelper() const { return m_needsHelper; }
    void setNeedsHelper(bool needs);
    // The summary of the last completed removal; cleared by any selection.
    const std::optional<QString>& lastNote() const { return m_lastNote; }
    void setLastNote(const std::optional<QString>& note);

Q_SIGNALS:
    void isRemovingChanged();
    void errorChanged();
    void needsAppManagementChanged();
    void needsHelperChanged();
    void lastNoteChanged();

private:
    bool m_isRemoving = false;
    std::optional<QString> m_error;
    bool m_needsAppManagement = false;
    bool m_needsHelper = false;
    std::optional<QString> m_lastNote;
};

} // namespace dustwick
