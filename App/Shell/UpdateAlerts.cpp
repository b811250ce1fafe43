// SPDX-License-Identifier: MIT
#include "App/Shell/UpdateAlerts.h"

#include "App/Desktop/AppcastItem.h"
#include "App/Desktop/Version.h"
#include "App/Desktop/Workspace.h"
#include "App/Views/Alert.h"

#include <QCoreApplication>
#include <QPushButton>

namespace dustwick::UpdateAlerts {

namespace {

// A local tr translates in the "UpdateAlerts" context, since these free functions have no class to
// supply one.
QString tr(const char* text) {
    return QCoreApplication::translate("UpdateAlerts", text);
}

// Names the alert, adds an accepting OK button, and returns the same alert so a call can wrap its
// creation.
Alert* withOk(Alert* alert, const char* objectName) {
    alert->setObjectName(QLatin1String(objectName));
    alert->addButton(tr("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("okButton"));
    return alert;
}

} // namespace

Alert* updateAvailable(const AppcastItem& update, const Version& current, Workspace& workspace,
                       QWidget* parent) {
    // The title names the offered version and the text the running one.
    auto* alert = new Alert(
        Symbol::sparkles, Theme::Role::primaryText,
        tr("Dustwick %1 is available").arg(update.version.toString()),
        tr("You have version %1. The download opens in your browser.").arg(current.toString()),
        parent);
    alert->setObjectName(QStringLiteral("updateAvailableAlert"));
    // The address is copied into the lambda, since `update` is only a reference and may be gone
    // before the click; `workspace` is captured by reference.
    const QUrl download = update.download;
    // With the alert as context, the connection ends when the alert is deleted.
    QObject::connect(alert->addButton(tr("Download"), QDialogButtonBox::AcceptRole,
                                      QStringLiteral("downloadButton")),
                     &QPushButton::clicked, alert,
                     [&workspace, download] { workspace.openUrl(download); });
    // The button is added only when the feed gives a release-notes address.
    if (!update.releaseNotes.isEmpty()) {
        const QUrl notes = update.releaseNotes;
        QObject::connect(alert->addButton(tr("Release Notes"), QDialogButtonBox::ActionRole,
                                          QStringLiteral("releaseNotesButton")),
                         &QPushButton::clicked, alert,
                         [&workspace, notes] { workspace.openUrl(notes); });
    }
    // Not Now takes the reject role, closing the alert without opening anything.
    alert->addButton(tr("Not Now"), QDialogButtonBox::RejectRole, QStringLiteral("notNowButton"));
    return alert;
}

Alert* upToDate(const Version& current, QWidget* parent) {
    return withOk(
        new Alert(
            Symbol::checkmarkCircleFill, Theme::Role::confirmation, tr("Dustwick is up to date"),
            tr("Dustwick %1 is the newest version available.").arg(current.toString()), parent),
        "upToDateAlert");
}

Alert* checkFailed(const QString& reason, QWidget* parent) {
    // The reason is followed by a space and "Try again later.", so it must read as a sentence of
    // its own.
    return withOk(new Alert(Symbol::exclamationmarkTriangle, Theme::Role::caution,
                            tr("Dustwick could not check for updates"),
                            reason + u' ' + tr("Try again later."), parent),
                  "updateCheckFailedAlert");
}

Alert* checksOff(QWidget* parent) {
    // DustwickApp shows this alert in place of a check when the updater has no feed.
    return withOk(new Alert(Symbol::infoCircle, Theme::Role::secondaryText,
                            tr("This copy of Dustwick does not check for updates"),
                            tr("It was built without an update feed. New versions come from "
                               "where this copy came from, such as your system’s packages."),
                            parent),
                  "updatesOffAlert");
}

} // namespace dustwick::UpdateAlerts
