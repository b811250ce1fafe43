// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/AppListState.h"
#include "App/State/AppStateServices.h"
#include "App/State/ChecklistRows.h"
#include "App/State/HelperClient.h"
#include "App/State/PutBackState.h"
#include "App/State/RemovalState.h"
#include "App/State/SelectableCache.h"
#include "App/State/Selection.h"
#include "App/State/SelectionState.h"
#include "App/State/StartupScreen.h"
#include "Model/InstalledApp.h"
#include "Model/SelectableItem.h"
#include "Model/StaleBackgroundItem.h"
#include "Platform/Locations.h"
#include "Remove/RemovalServices.h"
#include "Scan/AppFootprintCache.h"
#include "Scan/ScanResult.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace dustwick {

// The orphans screen's list and the developer caches screen's.
using OrphansScreen = ChecklistRows<SelectableItem>;
using CachesScreen = ChecklistRows<SelectableCache>;

// The one state object of the application, on the UI thread. It owns the
// services, the generation counter that makes a superseded scan or load
// stale, and the feature slices a view binds to:
// - `appList`: the installed applications, their filter, sort and sizes;
// - `selection`: the sidebar's selection and the selected application's scan;
// - `orphansScreen`, `cachesScreen`, `startupScreen`: the checklist screens;
// - `removal`: the outcome of a removal or a clean;
// - `putBack`: the removal journal's records and their put back.
// The operations that span slices (a scan, a screen's load, a removal) are
// this object's; each slice keeps its own fields and change signals.
//
// The properties below are the slices' fields under their former names, for
// the code that reads the state as one object (the tests, the demo); a view
// follows the slice it shows, whose signals are finer.
//
// A change of the selection starts `scanSelectedApp` here, in the setter,
// not in a view: whoever changes the selection (the sidebar, a dropped file,
// the removal flow), the scan follows.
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

    // The slices.
    AppListState& appList() { return *m_appList; }
    const AppListState& appList() const { return *m_appList; }
    SelectionState& selection() { return *m_selection; }
    const SelectionState& selection() const { return *m_selection; }
    OrphansScreen& orphansScreen() { return *m_orphans; }
    const OrphansScreen& orphansScreen() const { return *m_orphans; }
    CachesScreen& cachesScreen() { return *m_caches; }
    const CachesScreen& cachesScreen() const { return *m_caches; }
    StartupScreen& startupScreen() { return *m_startup; }
    const StartupScreen& startupScreen() const { return *m_startup; }
    RemovalState& removal() { return *m_removal; }
    const RemovalState& removal() const { return *m_removal; }
    PutBackState& putBack() { return *m_putBack; }
    const PutBackState& putBack() const { return *m_putBack; }

    // Selects `selection`; a change starts `scanSelectedApp`.
    void select(Selection selection);

    // The slices' fields under their former names (see the class comment).
    const std::vector<InstalledApp>& apps() const { return m_appList->apps(); }
    const QString& query() const { return m_appList->query(); }
    void setQuery(const QString& query) { m_appList->setQuery(query); }
    // The identifier of the sidebar's row for the selection (SelectionText).
    std::optional<std::string> selectedBundleID() const;
    void setSelectedBundleID(const std::optional<std::string>& identifier);
    const std::optional<ScanResult>& scan() const { return m_selection->scan(); }
    const std::optional<std::vector<SelectableCache>>& devCaches() const {
        return m_caches->rows();
    }
    const std::optional<std::vector<SelectableItem>>& orphans() const { return m_orphans->rows(); }
    const std::optional<std::vector<StaleBackgroundItem>>& staleBackgroundItems() const {
        return m_startup->rows();
    }
    qint64 backgroundItemsTotal() const { return m_startup->total(); }
    bool backgroundItemsUnreadable() const { return m_startup->isDatabaseUnreadable(); }
    // A scan or a screen's load is running.
    bool isScanning() const;
    bool isRemoving() const { return m_removal->isRemoving(); }
    const std::optional<QString>& removalError() const { return m_removal->error(); }
    void setRemovalError(const std::optional<QString>& error) { m_removal->setError(error); }
    bool needsAppManagement() const { return m_removal->needsAppManagement(); }
    void setNeedsAppManagement(bool needs) { m_removal->setNeedsAppManagement(needs); }
    bool needsHelper() const { return m_removal->needsHelper(); }
    void setNeedsHelper(bool needs) { m_removal->setNeedsHelper(needs); }
    const std::optional<QString>& lastRemovalNote() const { return m_removal->lastNote(); }
    const std::unordered_set<std::string>& runningBundleIDs() const {
        return m_appList->runningBundleIDs();
    }
    const AppFootprintCache& footprints() const { return m_appList->footprints(); }
    bool sidebarSortBySize() const { return m_appList->sortBySize(); }
    bool sidebarSortAscending() const { return m_appList->sortAscending(); }
    std::vector<InstalledApp> filteredApps() const { return m_appList->filteredApps(); }

    // Whether the move is refused because the application runs: the scan's
    // bundle is ticked while the application is among the running ones
    // (RemovalFlow's running refusal, as the window can tell it beforehand).
    bool refusesRunningBundle() const;

    // See AppListState.
    QCoro::Task<> loadApps() { return m_appList->loadApps(); }
    QCoro::Task<> refreshRunningApps() { return m_appList->refreshRunningApps(); }
    void selectSidebarSort(bool bySize) { m_appList->selectSort(bySize); }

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
    // The orphans and caches screens also get the locations their search
    // could not read.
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

    // Reads the removal journal (standard pool) into `putBack().records()`;
    // the files it cannot read are skipped.
    QCoro::Task<> loadRemovalRecords();

    // Puts back the journal's record `recordID` (PutBack::putBack, on the
    // standard pool: it moves files) and publishes what it did with each
    // item as `putBack().outcome()`. Nothing while a put back runs; a record
    // no longer in the journal is `removalError`. When it was the last
    // removal's record, that record and `lastRemovalNote` are cleared. When
    // anything came back, `apps` is reloaded (a bundle put back is listed
    // again) and the selection scanned again (its leftovers are back); the
    // records, when read, are read again.
    QCoro::Task<> putBack(std::string recordID);

    // Check marks as a person sets them, for the demo and the window tests;
    // each does nothing while its list is none. The screens set theirs on
    // the slices. `scan`: one leftover by URL (ScanResult's selection rules).
    void setScanItemSelected(const std::filesystem::path& url, bool selected) {
        m_selection->setItemSelected(url, selected);
    }
    void setOrphanSelected(const std::filesystem::path& url, bool selected) {
        m_orphans->setMarked(url, selected);
    }
    // Every orphan whose URL is one of `urls`, with one change signal.
    void setOrphansSelected(const std::vector<std::filesystem::path>& urls, bool selected) {
        m_orphans->setMarked(urls, selected);
    }
    void setCacheSelected(const std::string& id, bool selected) {
        m_caches->setMarked(id, selected);
    }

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
    // Relays the slices' signals as the former ones.
    void relaySignals();
    // Signals `isScanningChanged` when the union of the loads' flags changed.
    void followScanning();
    // Whether the result of a load started with `generation` is still wanted
    // for `selection`.
    bool isWanted(qint64 generation, const Selection& selection) const;
    // Empties the lists of the screens other than `kept`.
    void clearScreensBut(std::optional<Screen> kept);
    QCoro::Task<> scanApp(InstalledApp app, qint64 generation);
    // Brings the lists and the notices up to date after `outcome`.
    QCoro::Task<> followPutBack(const PutBackOutcome& outcome);
    // The one way to the daemon and the Trash, for work on the pools: the
    // daemon is called only while its status read enabled.
    RemovalServices removalServices() const;

    // The property system's writers, for the tests.
    void setApps(std::vector<InstalledApp> apps) { m_appList->setApps(std::move(apps)); }
    void setScan(std::optional<ScanResult> scan) { m_selection->setScan(std::move(scan)); }
    void setDevCaches(std::optional<std::vector<SelectableCache>> caches) {
        m_caches->setRows(std::move(caches));
    }
    void setOrphans(std::optional<std::vector<SelectableItem>> orphans) {
        m_orphans->setRows(std::move(orphans));
    }
    void setStaleBackgroundItems(std::optional<std::vector<StaleBackgroundItem>> items);
    void setBackgroundItemsTotal(qint64 total) { m_startup->setTotal(total); }
    void setBackgroundItemsUnreadable(bool unreadable) {
        m_startup->setDatabaseUnreadable(unreadable);
    }
    void setIsScanning(bool scanning) { m_selection->setIsScanning(scanning); }
    void setIsRemoving(bool removing) { m_removal->setIsRemoving(removing); }
    void setLastRemovalNote(const std::optional<QString>& note) { m_removal->setLastNote(note); }
    void setRunningBundleIDs(std::unordered_set<std::string> bundleIDs) {
        m_appList->setRunningBundleIDs(std::move(bundleIDs));
    }
    void setSidebarSortBySize(bool bySize) { m_appList->setSortBySize(bySize); }
    void setSidebarSortAscending(bool ascending) { m_appList->setSortAscending(ascending); }

    std::unique_ptr<HelperClient> m_helper;
    Locations m_locations;
    std::shared_ptr<RunningApplicationsSource> m_runningApplications;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<ActivationNotifier> m_activation;
    // Generation of the scan of the selection and the screens' loads.
    qint64 m_loadGeneration = 0;
    // The last value `isScanningChanged` told.
    bool m_wasScanning = false;
    // Reset first by the destructor: it waits for the work still running,
    // which may use what is declared above, and drops its continuations.
    std::unique_ptr<WorkPools> m_pools;
    std::unique_ptr<AppListState> m_appList;
    std::unique_ptr<SelectionState> m_selection;
    std::unique_ptr<OrphansScreen> m_orphans;
    std::unique_ptr<CachesScreen> m_caches;
    std::unique_ptr<StartupScreen> m_startup;
    std::unique_ptr<RemovalState> m_removal;
    std::unique_ptr<PutBackState> m_putBack;
};

} // namespace dustwick
