// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace dustwick {

class Alert;
class Version;
class Workspace;
struct AppcastItem;

// The update check's own alerts, one for each outcome the person hears.
// Each is made over `parent` (a window of its own when null), with its
// object name and named buttons, not yet shown; it deletes itself when
// closed. UI thread only.
namespace UpdateAlerts {

// "updateAvailableAlert": `update` is newer than `current`. Download
// ("downloadButton", the default) opens its download address through
// `workspace`, which must outlive the alert, and closes the alert; Release
// Notes ("releaseNotesButton", only when the feed names them) opens them
// and leaves the alert open; Not Now ("notNowButton") closes it.
Alert* updateAvailable(const AppcastItem& update, const Version& current, Workspace& workspace,
                       QWidget* parent);

// "upToDateAlert": no version newer than `current`; OK ("okButton").
Alert* upToDate(const Version& current, QWidget* parent);

// "updateCheckFailedAlert": the check failed for `reason`; OK ("okButton").
Alert* checkFailed(const QString& reason, QWidget* parent);

// "updatesOffAlert": this build has no update feed; OK ("okButton").
Alert* checksOff(QWidget* parent);

} // namespace UpdateAlerts

} // namespace dustwick
