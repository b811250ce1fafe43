// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/AppStateServices.h"
#include "App/State/AwaitedValue.h"
#include "App/State/HelperClient.h"
#include "App/State/PoolWork.h"
#include "App/State/SelectableCache.h"
#include "Model/InstalledApp.h"
#include "Model/SelectableItem.h"
#include "Model/StaleBackgroundItem.h"
#include "Platform/Locations.h"
#include "Scan/AppFootprintCache.h"
#include "Scan/ScanResult.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dustwick {

class Installation;

// The one state object of the application, on the UI thread: the installed
// applications with their sizes, the sidebar's selection, the scan of the
// selected application, the lists of the three screens and the outcome of a
// removal. The window creates one and hands it to every view.
//
// What a view may do:
// - read any property and follow its change signal. A comparable property
//   signals only when its value really changes; `scan`, `orphans`,
//   `devCaches` and `footprints` signal on every change;
// - write `query`, `selectedBundleID`, `removalError`, `needsAppManagement`
//   and `needsHelper` through their setters, and the check marks of `scan`,
//   `orphans` and `devCaches` through the `set…Selected` operations;
// - call the operations: `loadApps`, `refreshRunningApps`,
//   `selectSidebarSort`, `selectApp`, `openAppManagementSettings`,
//   `scanSelectedApp`, `loadOrphans`, `loadDevCaches`,
//   `loadBackgroundItems`, `cleanSelectedOrphans`, `cleanSelectedCaches`,
//   `removeSelected`.
// Every other property is the state's own; its setter is private (the
// property system reaches it, for tests).
//
// The removal's fields (`isRemoving`, `removalError`, `needsAppManagement`,
// `needsHelper`, `lastRemovalNote`) are written by `removeSelected`, which
// runs the library's removal flow (RemovalFlow).
//
// A change of `selectedBundleID` starts `scanSelectedApp` here, in the
// setter, not in a view: whoever changes the selection (the sidebar, a
// dropped file, the removal flow), the scan follows.
//
// The asynchronous operations are coroutines that resume on the UI thread.
// Their background work runs on the pools of the services and never touches
// the state; its results are applied only while still wanted (the
// generation counters, and for a scan or a screen the selection). A
// coroutine still waiting when the state is destroyed is never resumed.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(dustwick::HelperClient* helper READ helper CONSTANT)
    Q_PROPERTY(std::vector<dustwick::InstalledApp> apps READ apps WRITE setApps NOTIFY appsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(std::optional<std::string> selectedBundleID READ selectedBundleID WRITE
                   setSelectedBundleID NOTIFY selectedBundleIDChanged)
    Q_PROPERTY(std::optional<dustwick::ScanResult> scan READ scan WRITE setScan NOTIFY scanChanged)
    Q_PROPERTY(std::optional<std::vector<dustwick::SelectableCache>> devCaches READ devCaches WRITE
                   setDevCaches NOTIFY devCachesChanged)
    Q_PROPERTY(std::optional<std::vector<dustwick::SelectableItem>> orphans READ orphans WRITE
                   setOrphans NOTIFY orphansChanged)
    Q_PROPERTY(
        std::optional<std::vector<dustwick::StaleBackgroundItem>> staleBackgroundItems READ
            staleBackgroundItems WRITE setStaleBackgroundItems NOTIFY staleBackgroundItemsChanged)
    Q_PROPERTY(qint64 backgroundItemsTotal READ backgroundItemsTotal WRITE setBackgroundItemsTotal
                   NOTIFY backgroundItemsTotalChanged)
    Q_PROPERTY(bool backgroundItemsUnreadable READ backgroundItemsUnreadable WRITE
                   setBackgroundItemsUnreadable NOTIFY backgroundItemsUnreadableChanged)
    Q_PROPERTY(bool isScanning READ isScanning WRITE setIsScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isRemoving READ isRemoving WRITE setIsRemoving NOTIFY isRemovingChanged)
    Q_PROPERTY(std::optional<QString> removalError READ removalError WRITE setRemovalError NOTIFY
                   removalErrorChanged)
    Q_PROPERTY(bool needsAppManagement READ needsAppManagement WRITE setNeedsAppManagement NOTIFY
                   needsAppManagementChanged)
    Q_PROPERTY(bool needsHelper READ needsHelper WRITE setNeedsHelper NOTIFY needsHelperChanged)
    Q_PROPERTY(std::optional<QString> lastRemovalNote READ lastRemovalNote WRITE setLastRemovalNote
                   NOTIFY lastRemovalNoteChanged)
    Q_PROPERTY(std::unordered_set<std::string> runningBundleIDs READ runningBundleIDs WRITE
                   setRunningBundleIDs NOTIFY runningBundleIDsChanged)
    Q_PROPERTY(dustwick::AppFootprintCache footprints READ footprints NOTIFY footprintsChanged)
    Q_PROPERTY(bool sidebarSortBySize READ sidebarSortBySize WRITE setSidebarSortBySize NOTIFY
                   sidebarSortBySizeChanged)
    Q_PROPERTY(bool sidebarSortAscending READ sidebarSortAscending WRITE setSidebarSortAscending
                   NOTIFY sidebarSortAscendingChanged)
    Q_PROPERTY(std::vector<dustwick::InstalledApp> filteredApps READ filteredApps NOTIFY
                   filteredAppsChanged)

public:
    // The System Settings address of the App Management permission.
    static constexpr std::string_view appManagementSettingsAddress =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AppBundles";

    // The state with every field at its initial value, on `services` (see
    // AppStateServices for what may be left empty). Follows the services'
    // activation notices from now on: each one refreshes the helper status,
    // and nothing else.
    explicit AppState(AppStateServices services, QObject* parent = nullptr);
    ~AppState() override;

    // The application's side of the helper daemon; owned by the state.
    HelperClient* helper() const { return m_helper.get(); }
    // Where the user's and the system's files lie: the screens abbreviate
    // paths in the home folder and mark items in the system's Library.
    const Locations& locations() const { return m_locations; }

    // The installed applications, Apple's own left out, unique by bundle
    // identifier, in the localised case-insensitive order of their names.
    const std::vector<InstalledApp>& apps() const { return m_apps; }
    // The sidebar's filter text, as typed.
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    // An application's bundle identifier, one of the `SidebarScreens`, or
    // none. A change starts `scanSelectedApp`.
    const std::optional<std::string>& selectedBundleID() const { return m_selectedBundleID; }
    void setSelectedBundleID(const std::optional<std::string>& bundleID);
    // The scan of the selected application; none while it runs, and while a
    // screen or nothing is selected.
    const std::optional<ScanResult>& scan() const { return m_scan; }
    // The screens' lists; none until loaded.
    const std::optional<std::vector<SelectableCache>>& devCaches() const { return m_devCaches; }
    const std::optional<std::vector<SelectableItem>>& orphans() const { return m_orphans; }
    const std::optional<std::vector<StaleBackgroundItem>>& staleBackgroundItems() const {
        return m_staleBackgroundItems;
    }
    // How many startup items the last read of the database found in all.
    qint64 backgroundItemsTotal() const { return m_backgroundItemsTotal; }
    // The daemon is enabled but could not give the startup-item database:
    // the startup screen says so. `staleBackgroundItems` is then none (not an
    // empty list, which would read as "nothing left behind").
    bool backgroundItemsUnreadable() const { return m_backgroundItemsUnreadable; }
    // A scan or a screen's load is running.
    bool isScanning() const { return m_isScanning; }
    // A removal is running.
    bool isRemoving() const { return m_isRemoving; }
    // The one error text shown to the user (lines joined by line feeds).
    const std::optional<QString>& removalError() const { return m_removalError; }
    void setRemovalError(const std::optional<QString>& error);
    // The system refused to move an application bundle: the alert asks for
    // the App Management permission.
    bool needsAppManagement() const { return m_needsAppManagement; }
    void setNeedsAppManagement(bool needs);
    // A bundle only the daemon could move, and the daemon is not enabled.
    bool needsHelper() const { return m_needsHelper; }
    void setNeedsHelper(bool needs);
    // The summary of the last completed removal; cleared by any selection.
    const std::optional<QString>& lastRemovalNote() const { return m_lastRemovalNote; }
    // The bundle identifiers of the running applications.
    const std::unordered_set<std::string>& runningBundleIDs() const { return m_runningBundleIDs; }
    // Each application's footprint (bundle size, leftovers) as last
    // published.
    const AppFootprintCache& footprints() const { return m_footprints; }
    bool sidebarSortBySize() const { return m_sidebarSortBySize; }
    bool sidebarSortAscending() const { return m_sidebarSortAscending; }
    // The list the sidebar shows: `apps` filtered by `query` and sorted as
    // chosen (AppList::filtered).
    std::vector<InstalledApp> filteredApps() const;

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

    // A click on the sidebar's size (`bySize`) or name header: the current
    // sort's header flips its direction, the other one starts names A to Z
    // and sizes largest first.
    void selectSidebarSort(bool bySize);

    // Selects the application whose bundle lies at `at` (a file dropped on
    // the window), adding it to `apps` when it is not listed. False, and
    // nothing changed, when `at` is not a bundle with an identifier, is
    // Apple's, or cannot be read as an application. Reads the bundle on the
    // calling thread.
    bool selectApp(const std::filesystem::path& at);

    // Opens the App Management pane of System Settings through the URL
    // opener; an address the opener cannot use does nothing.
    void openAppManagementSettings();

    // Scans the selected application (standard pool), with the extended
    // matching over the installation of the list (awaited when it is still
    // being gathered), and shows the result as `scan`, or, for a screen,
    // clears the other screens' lists and loads its own. Makes every scan
    // and load still running stale: each still publishes its footprint,
    // nothing else; one still waiting for the installation ends there.
    QCoro::Task<> scanSelectedApp();

    // The screens' loads. `generation` is the one `scanSelectedApp` started
    // them with; none stands for the current one. The result is applied
    // only while that generation is current and the screen still selected.
    QCoro::Task<> loadOrphans(std::optional<qint64> generation = std::nullopt);
    QCoro::Task<> loadDevCaches(std::optional<qint64> generation = std::nullopt);
    // Needs the daemon: without it enabled, the list is none and the total 0
    // at once; enabled but without a database dump, the list is none and
    // `backgroundItemsUnreadable` true.
    QCoro::Task<> loadBackgroundItems(std::optional<qint64> generation = std::nullopt);

    // Move the selected orphans / caches to the Trash, one after another on
    // the UI thread (each is a rename), set `removalError` to the failures'
    // lines (none without failures) and reload the list, whose new marks are
    // all off. Nothing when the list is none.
    QCoro::Task<> cleanSelectedOrphans();
    QCoro::Task<> cleanSelectedCaches();

    // Moves what `scan` selects of the selected application to the Trash
    // (RemovalFlow::moveSelected, one piece of work on the standard pool; the
    // daemon is asked only when `helper()->status()` was enabled at the
    // start). Does nothing without a scan of the selection or while a
    // removal runs. Apple's applications, and a running application whose
    // bundle is selected, are refused with `removalError` (the latter also
    // marks `scan` running) and nothing moves. Otherwise `isRemoving` is true
    // until the end, `removalError` becomes the failure lines (none without
    // failures), and a refused bundle may set `needsAppManagement` or
    // `needsHelper`. When the bundle moved: `apps` is reloaded,
    // `lastRemovalNote` gets the summary, and the selection and `scan` are
    // cleared. When it stayed: the application's footprint is published
    // without what moved, and `scan` shows what is left. Either ending
    // writes the selection and `scan` only when no other selection or scan
    // started meanwhile; the rest is written regardless.
    QCoro::Task<> removeSelected();

    // The check marks, as the screens set them; each does nothing while its
    // list is none. `scan`: one leftover by URL, the bundle, the confident
    // set, everything (ScanResult's selection rules).
    void setScanItemSelected(const std::filesystem::path& url, bool selected);
    void setScanBundleSelected(bool selected);
    void setScanConfidentSetSelected(bool selected);
    void setScanEverythingSelected(bool selected);
    void setOrphanSelected(const std::filesystem::path& url, bool selected);
    // Every orphan whose URL is one of `urls`, with one change signal.
    void setOrphansSelected(const std::vector<std::filesystem::path>& urls, bool selected);
    void setCacheSelected(const std::string& id, bool selected);

Q_SIGNALS:
    void appsChanged();
    void queryChanged();
    void selectedBundleIDChanged();
    void scanChanged();
    void devCachesChanged();
    void orphansChanged();
    void staleBackgroundItemsChanged();
    void backgroundItemsTotalChanged();
    void backgroundItemsUnreadableChanged();
    void isScanningChanged();
    void isRemovingChanged();
    void removalErrorChanged();
    void needsAppManagementChanged();
    void needsHelperChanged();
    void lastRemovalNoteChanged();
    void runningBundleIDsChanged();
    void footprintsChanged();
    void sidebarSortBySizeChanged();
    void sidebarSortAscendingChanged();
    void filteredAppsChanged();

private:
    using Requests = std::unordered_map<std::string, AppFootprintCache::Request>;
    // The installation of one application list, shared read-only by every
    // footprint computed for it, once gathered.
    using InstallationLoad = AwaitedValue<std::shared_ptr<const Installation>>;

    QCoro::Task<> sizeSweep(std::vector<InstalledApp> apps, qint64 generation, Requests requests,
                            std::shared_ptr<InstallationLoad> installation, std::stop_token stop);
    // Starts gathering the installation of `apps` and answers where it will
    // arrive.
    std::shared_ptr<InstallationLoad> gatherInstallation(std::vector<InstalledApp> apps);
    QCoro::Task<> gather(std::vector<InstalledApp> apps, std::shared_ptr<InstallationLoad> load);
    // The installation of the current list; for a list that was never
    // loaded (an application dropped on the window first), gathered from
    // `apps` now, once.
    std::shared_ptr<InstallationLoad> currentInstallation();
    // Whether the result of a load started with `generation` for `screen`
    // is still wanted.
    bool isWanted(qint64 generation, std::string_view screen) const;
    // Publishes `footprint` under `request`; whether it was stored.
    bool publish(AppFootprint footprint, const AppFootprintCache::Request& request);
    // Signals a change of `footprints`, and of the list sorted by them.
    void announceFootprints();

    // `work` on the pool of `priority`, resuming on the UI thread. Name the
    // awaitable before awaiting it: g++ 12 mishandles temporaries that live
    // across a co_await in the same full-expression (it destroys a lambda's
    // captures twice).
    template <class Work>
    auto onPool(WorkPools::Priority priority, Work work) {
        using Result = std::invoke_result_t<Work&>;
        return PoolWork<Result>(*m_pools, priority, this, std::move(work));
    }

    // Assigns `value` and emits `changed` when it differs from `field`; for
    // the comparable properties.
    template <class T>
    void assign(T& field, T value, void (AppState::*changed)());
    // Assigns and emits whatever the value; for the others.
    template <class T>
    void replace(T& field, T value, void (AppState::*changed)());

    void setApps(std::vector<InstalledApp> apps);
    void setScan(std::optional<ScanResult> scan);
    void setDevCaches(std::optional<std::vector<SelectableCache>> caches);
    void setOrphans(std::optional<std::vector<SelectableItem>> orphans);
    void setStaleBackgroundItems(std::optional<std::vector<StaleBackgroundItem>> items);
    void setBackgroundItemsTotal(qint64 total);
    void setBackgroundItemsUnreadable(bool unreadable);
    void setIsScanning(bool scanning);
    void setIsRemoving(bool removing);
    void setLastRemovalNote(const std::optional<QString>& note);
    void setRunningBundleIDs(std::unordered_set<std::string> bundleIDs);
    void setSidebarSortBySize(bool bySize);
    void setSidebarSortAscending(bool ascending);

    std::unique_ptr<HelperClient> m_helper;
    std::vector<InstalledApp> m_apps;
    QString m_query;
    std::optional<std::string> m_selectedBundleID;
    // Generation of the scan of the selection and the screens' loads.
    qint64 m_loadGeneration = 0;
    std::optional<ScanResult> m_scan;
    std::optional<std::vector<SelectableCache>> m_devCaches;
    std::optional<std::vector<SelectableItem>> m_orphans;
    std::optional<std::vector<StaleBackgroundItem>> m_staleBackgroundItems;
    qint64 m_backgroundItemsTotal = 0;
    bool m_backgroundItemsUnreadable = false;
    bool m_isScanning = false;
    bool m_isRemoving = false;
    std::optional<QString> m_removalError;
    bool m_needsAppManagement = false;
    bool m_needsHelper = false;
    std::optional<QString> m_lastRemovalNote;
    std::unordered_set<std::string> m_runningBundleIDs;
    AppFootprintCache m_footprints;
    // The installation of the list `loadApps` loaded last; none before.
    std::shared_ptr<InstallationLoad> m_installation;
    // Generation of the size sweep, and the stop of its computations.
    qint64 m_sizeSweepGeneration = 0;
    std::stop_source m_sweepStop;
    bool m_sidebarSortBySize = false;
    bool m_sidebarSortAscending = true;

    Locations m_locations;
    std::shared_ptr<RunningApplicationsSource> m_runningApplications;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<ActivationNotifier> m_activation;
    // Declared last, so destroyed first: its destruction waits for the work
    // still running, which may use what is declared above.
    std::unique_ptr<WorkPools> m_pools;
};

} // namespace dustwick
