// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/RunningApplicationsSource.h"
#include "App/State/WorkPools.h"
#include "Model/InstalledApp.h"
#include "Platform/Locations.h"
#include "Scan/AppFootprintCache.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dustwick {

class Installation;
template <class T>
class AwaitedValue;

// The sidebar's side of the state: the installed applications, the filter
// and sort the user chose, which of them run, and each one's footprint as the
// size sweep measures it.
//
// The sweep's footprints arrive one application at a time; announcing each
// would re-sort the sidebar hundreds of times in a few seconds. They are
// stored at once and announced in batches, at most one per
// `footprintBatchMilliseconds` (the first at once, the others when the interval
// ends, the last when the sweep ends). A footprint published outside the
// sweep (a scan, a removal) is announced at once.
class AppListState : public QObject {
    Q_OBJECT

public:
    // The installation of one application list, shared read-only by every
    // footprint computed for it, once gathered.
    using InstallationLoad = AwaitedValue<std::shared_ptr<const Installation>>;

    static constexpr int footprintBatchMilliseconds = 150;

    // `pools` must outlive this object.
    AppListState(WorkPools& pools, Locations locations,
                 std::shared_ptr<RunningApplicationsSource> running, QObject* parent = nullptr);

    // The installed applications, Apple's own left out, unique by bundle
    // identifier, in the localised case-insensitive order of their names.
    const std::vector<InstalledApp>& apps() const { return m_apps; }
    void setApps(std::vector<InstalledApp> apps);
    // The sidebar's filter text, as typed.
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool sortBySize() const { return m_sortBySize; }
    void setSortBySize(bool bySize);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    // The list the sidebar shows: `apps` filtered by `query` and sorted as
    // chosen (AppList::filtered).
    std::vector<InstalledApp> filteredApps() const;
    // The bundle identifiers of the running applications.
    const std::unordered_set<std::string>& runningBundleIDs() const { return m_running; }
    void setRunningBundleIDs(std::unordered_set<std::string> bundleIDs);
    // Each application's footprint (bundle size, leftovers) as last
    // announced.
    const AppFootprintCache& footprints() const { return m_footprints; }
    AppFootprintCache::Request beginScan(const std::string& bundleID) {
        return m_footprints.beginScan(bundleID);
    }
    // Publishes `footprint` under `request` and announces it at once;
    // whether it was stored.
    bool publish(AppFootprint footprint, const AppFootprintCache::Request& request);

    // Reloads `apps` (the inventory, on the standard pool), starts gathering
    // the installation the extended matching weighs every footprint of the
    // new list against (once, on the standard pool), refreshes
    // `runningBundleIDs`, resets `footprints` and starts the size sweep.
    // Ends when `apps` is set; the gathering and the sweep go on alone. A
    // newer call stops the computation the older sweep has in progress and
    // makes it stop at its next check.
    QCoro::Task<> loadApps();
    // Sets `runningBundleIDs` from the running applications (read on the
    // standard pool).
    QCoro::Task<> refreshRunningApps();
    // A click on the size (`bySize`) or name header: the current sort's
    // header flips its direction, the other one starts names A to Z and
    // sizes largest first.
    void selectSort(bool bySize);
    // The installation of the current list; for a list that was never
    // loaded (an application dropped on the window first), gathered from
    // `apps` now, once.
    std::shared_ptr<InstallationLoad> currentInstallation();

Q_SIGNALS:
    void appsChanged();
    void queryChanged();
    void sortBySizeChanged();
    void sortAscendingChanged();
    void runningBundleIDsChanged();
    void footprintsChanged();
    void filteredAppsChanged();

private:
    using Requests = std::unordered_map<std::string, AppFootprintCache::Request>;

    QCoro::Task<> sizeSweep(std::vector<InstalledApp> apps, qint64 generation, Requests requests,
                            std::shared_ptr<InstallationLoad> installation, std::stop_token stop);
    // Starts gathering the installation of `apps` and answers where it will
    // arrive.
    std::shared_ptr<InstallationLoad> gatherInstallation(std::vector<InstalledApp> apps);
    QCoro::Task<> gather(std::vector<InstalledApp> apps, std::shared_ptr<InstallationLoad> load);
    // Signals a change of `footprints`, and of the list sorted by them.
    void announceFootprints();
    // Announces now when the last announcement is an interval old, otherwise
    // when the interval ends.
    void announceInBatch();

    WorkPools& m_pools;
    Locations m_locations;
    std::shared_ptr<RunningApplicationsSource> m_runningSource;
    std::vector<InstalledApp> m_apps;
    QString m_query;
    bool m_sortBySize = false;
    bool m_sortAscending = true;
    std::unordered_set<std::string> m_running;
    AppFootprintCache m_footprints;
    // The installation of the list `loadApps` loaded last; none before.
    std::shared_ptr<InstallationLoad> m_installation;
    // Generation of the size sweep, and the stop of its computations.
    qint64 m_sweepGeneration = 0;
    std::stop_source m_sweepStop;
    // Since the last announcement of the footprints; the pending batch's
    // announcement.
    QElapsedTimer m_sinceAnnounced;
    QTimer m_batch;
};

} // namespace dustwick
