// SPDX-License-Identifier: MIT
#include "App/State/AppListState.h"

#include "App/State/AppList.h"
#include "App/State/AwaitedValue.h"
#include "App/State/PoolWork.h"
#include "App/State/StateWork.h"
#include "Scan/Installation.h"

namespace dustwick {

using Priority = WorkPools::Priority;

AppListState::AppListState(WorkPools& pools, Locations locations,
                           std::shared_ptr<RunningApplicationsSource> running, QObject* parent)
    : QObject(parent), m_pools(pools), m_locations(std::move(locations)),
      m_runningSource(std::move(running)) {
    m_batch.setSingleShot(true);
    connect(&m_batch, &QTimer::timeout, this, &AppListState::announceFootprints);
}

void AppListState::setApps(std::vector<InstalledApp> apps) {
    if (apps == m_apps)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
    Q_EMIT filteredAppsChanged();
}

void AppListState::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT filteredAppsChanged();
}

void AppListState::setSortBySize(bool bySize) {
    if (bySize == m_sortBySize)
        return;
    m_sortBySize = bySize;
    Q_EMIT sortBySizeChanged();
    Q_EMIT filteredAppsChanged();
}

void AppListState::setSortAscending(bool ascending) {
    if (ascending == m_sortAscending)
        return;
    m_sortAscending = ascending;
    Q_EMIT sortAscendingChanged();
    Q_EMIT filteredAppsChanged();
}

void AppListState::setRunningBundleIDs(std::unordered_set<std::string> bundleIDs) {
    if (bundleIDs == m_running)
        return;
    m_running = std::move(bundleIDs);
    Q_EMIT runningBundleIDsChanged();
}

std::vector<InstalledApp> AppListState::filteredApps() const {
    return AppList::filtered(m_apps, m_query.toStdString(), m_footprints,
                             {m_sortBySize, m_sortAscending});
}

bool AppListState::publish(AppFootprint footprint, const AppFootprintCache::Request& request) {
    if (!m_footprints.publish(std::move(footprint), request))
        return false;
    announceFootprints();
    return true;
}

void AppListState::announceFootprints() {
    m_batch.stop();
    m_sinceAnnounced.start();
    Q_EMIT footprintsChanged();
    // Sorted by name, the sidebar's list does not depend on sizes.
    if (m_sortBySize)
        Q_EMIT filteredAppsChanged();
}

void AppListState::announceInBatch() {
    const qint64 interval = footprintBatchMilliseconds;
    const qint64 elapsed = m_sinceAnnounced.isValid() ? m_sinceAnnounced.elapsed() : interval;
    if (elapsed >= interval)
        announceFootprints();
    else if (!m_batch.isActive())
        m_batch.start(static_cast<int>(interval - elapsed));
}

void AppListState::selectSort(bool bySize) {
    const AppList::SortOrder order =
        AppList::afterHeaderClick({m_sortBySize, m_sortAscending}, bySize);
    setSortBySize(order.bySize);
    setSortAscending(order.ascending);
}

QCoro::Task<> AppListState::refreshRunningApps() {
    auto reading = onPool(m_pools, Priority::standard, this,
                          [running = m_runningSource] { return running->bundleIdentifiers(); });
    auto bundleIDs = co_await reading;
    setRunningBundleIDs(std::move(bundleIDs));
}

QCoro::Task<> AppListState::loadApps() {
    auto inventory = onPool(m_pools, Priority::standard, this, [locations = m_locations] {
        return StateWork::installedApps(locations);
    });
    std::vector<InstalledApp> apps = co_await inventory;
    setApps(std::move(apps));
    // What every footprint of this list is weighed against: gathered once,
    // while the rest goes on; the sweep and the scans of the selection wait
    // for it when they need it first.
    const std::shared_ptr<InstallationLoad> installation = gatherInstallation(m_apps);
    m_installation = installation;
    co_await refreshRunningApps();
    // The older sweep stops at its next check, and the computation it has
    // in progress at once.
    const qint64 generation = ++m_sweepGeneration;
    m_sweepStop.request_stop();
    m_sweepStop = std::stop_source();
    m_footprints.reset();
    announceFootprints();
    Requests requests;
    for (const InstalledApp& app : m_apps)
        requests.emplace(app.bundleID, m_footprints.beginScan(app.bundleID));
    // Not awaited: the sweep goes on by itself.
    sizeSweep(m_apps, generation, std::move(requests), installation, m_sweepStop.get_token());
}

std::shared_ptr<AppListState::InstallationLoad>
AppListState::gatherInstallation(std::vector<InstalledApp> apps) {
    auto load = std::make_shared<InstallationLoad>();
    // Not awaited: whoever needs the installation awaits `load`.
    gather(std::move(apps), load);
    return load;
}

QCoro::Task<> AppListState::gather(std::vector<InstalledApp> apps,
                                   std::shared_ptr<InstallationLoad> load) {
    auto gathering = onPool(m_pools, Priority::standard, this,
                            [locations = m_locations, apps = std::move(apps)] {
                                return StateWork::installation(locations, apps);
                            });
    std::shared_ptr<const Installation> installation = co_await gathering;
    load->set(std::move(installation));
}

std::shared_ptr<AppListState::InstallationLoad> AppListState::currentInstallation() {
    if (!m_installation)
        m_installation = gatherInstallation(m_apps);
    return m_installation;
}

QCoro::Task<> AppListState::sizeSweep(std::vector<InstalledApp> apps, qint64 generation,
                                      Requests requests,
                                      std::shared_ptr<InstallationLoad> installation,
                                      std::stop_token stop) {
    // Every bundle's size first, quickly, announced as one batch.
    auto bundlePass = onPool(m_pools, Priority::utility, this,
                             [apps, stop] { return StateWork::bundleSizes(apps, stop); });
    const auto bundleSizes = co_await bundlePass;
    if (m_sweepGeneration != generation)
        co_return;
    bool published = false;
    for (const InstalledApp& app : apps) {
        const auto request = requests.find(app.bundleID);
        const auto size = bundleSizes.find(app.bundleID);
        if (request != requests.end() && size != bundleSizes.end())
            published |= m_footprints.publish(
                AppFootprint(size->second.size.value_or(0), {}, {}, true), request->second);
    }
    if (published)
        announceFootprints();
    // Shared, never changed, by every computation below, once gathered; so
    // are the scanner and the folder listings, which the computations take
    // one after another.
    auto gathered = installation->value();
    const std::shared_ptr<const Installation> shared = co_await gathered;
    if (m_sweepGeneration != generation)
        co_return;
    const auto scanner =
        std::make_shared<const LeftoverScanner>(LeftoverScanner::forCurrentUser(m_locations));
    const auto listings = std::make_shared<ListingCache>();
    // The full footprints, one at a time, each skipped when someone else
    // (the selection's scan) has scanned the application since.
    for (const InstalledApp& app : apps) {
        if (m_sweepGeneration != generation)
            co_return;
        const auto request = requests.find(app.bundleID);
        if (request == requests.end() || !m_footprints.isCurrent(request->second))
            continue;
        const AppFootprintCache::Request ticket = m_footprints.beginScan(app.bundleID);
        // The quick pass's measurement of the bundle, reused while it stands.
        const auto measured = bundleSizes.find(app.bundleID);
        std::optional<BundleMeasurement> bundle;
        if (measured != bundleSizes.end())
            bundle = measured->second;
        auto computation = onPool(
            m_pools, Priority::background, this, [app, shared, scanner, listings, bundle, stop] {
                return StateWork::sweptFootprint(app, *shared, *scanner, *listings, bundle, stop);
            });
        auto footprint = co_await computation;
        // Only a newer sweep stops a computation, and it changed the
        // generation first.
        if (m_sweepGeneration != generation || !footprint)
            co_return;
        if (m_footprints.publish(std::move(*footprint), ticket))
            announceInBatch();
    }
    // The last batch is not held back for the interval.
    if (m_batch.isActive())
        announceFootprints();
}

} // namespace dustwick
