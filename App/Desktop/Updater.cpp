// SPDX-License-Identifier: MIT
#include "App/Desktop/Updater.h"

#include "App/Desktop/Appcast.h"

#include <QSettings>
#include <optional>
#include <utility>

namespace dustwick {

namespace {

constexpr QLatin1String lastCheckKey("lastCheck");

std::optional<QDateTime> lastCheck(const QString& settingsFile) {
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QDateTime time =
        QDateTime::fromString(settings.value(lastCheckKey).toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void setLastCheck(const QString& settingsFile, const QDateTime& time) {
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(lastCheckKey, time.toUTC().toString(Qt::ISODateWithMs));
}

} // namespace

Updater::Updater(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup)) {
    connect(&m_recheck, &QTimer::timeout, this, &Updater::checkIfDue);
}

void Updater::start() {
    if (!isEnabled())
        return;
    checkIfDue();
    m_recheck.start(m_setup.recheckInterval);
}

void Updater::checkNow() {
    check(true);
}

void Updater::checkIfDue() {
    // Read at every look: another running copy may have checked meanwhile.
    const std::optional<QDateTime> last = lastCheck(m_setup.settingsFile);
    const QDateTime now = m_setup.now();
    // A last check in the future means the clock was set back; waiting for
    // it could stop the checks for years.
    if (!last || *last > now || last->addDays(1) <= now)
        check(false);
}

void Updater::check(bool personAsked) {
    if (!isEnabled())
        return;
    m_personWaits = m_personWaits || personAsked;
    if (m_download)
        return;
    // Noted as the check starts, so that a feed that keeps failing is
    // still asked at most once a day.
    setLastCheck(m_setup.settingsFile, m_setup.now());
    m_download = new FeedDownload(m_network, m_setup.feed, m_setup.timeout, this);
    connect(m_download, &FeedDownload::finished, this, &Updater::checked);
}

void Updater::checked(const FeedDownload::Result& result) {
    const bool personAsked = std::exchange(m_personWaits, false);
    m_download->deleteLater();
    m_download = nullptr;

    const auto update =
        result.and_then(&Appcast::parse).map([this](const std::vector<AppcastItem>& items) {
            return Appcast::updateOver(items, m_setup.current);
        });
    if (!update) {
        if (personAsked)
            emit checkFailed(update.error());
    } else if (*update) {
        emit updateAvailable(**update);
    } else if (personAsked) {
        emit upToDate();
    }
}

} // namespace dustwick
