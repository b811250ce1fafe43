// SPDX-License-Identifier: MIT
#include "App/State/AppState.h"

#include "App/State/AppList.h"
#include "App/State/SidebarScreens.h"
#include "App/State/StateWork.h"
#include "App/State/SystemRunningApplications.h"
#include "App/State/ThreadWorkPools.h"
#include "Inventory/AppInventory.h"
#include "Platform/FilePath.h"
#include "Remove/RemovalFlow.h"
#include "Remove/RemovalServices.h"
#include "Remove/Trasher.h"
#include "Scan/BackgroundItems.h"
#include "Scan/Installation.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace dustwick {
namespace {

using Priority = WorkPools::Priority;

const InstalledApp* findApp(const std::vector<InstalledApp>& apps,
                            const std::optional<std::string>& bundleID) {
    if (!bundleID)
        return nullptr;
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const InstalledApp& app) {
        return app.bundleID == *bundleID;
    });
    return found == apps.end() ? nullptr : &*found;
}

// The lines of a clean's failures as `removalError` holds them.
std::optional<QString> joinedLines(const QStringList& lines) {
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::optional<QString> text(const std::optional<std::string>& utf8) {
    if (!utf8)
        return std::nullopt;
    return text(*utf8);
}

// What to do when the helper found nobody to ask for the password.
QString authenticationAgentNeeded() {
    return QObject::tr(
        "An authentication agent is needed. The Dustwick helper asks for an administrator's "
        "password through your desktop's authentication agent, and none is running in this "
        "session. Log in to a desktop that runs one, or remove the application with "
        "dustwick-cli in a terminal, which asks for the password there.");
}

} // namespace

AppState::AppState(AppStateServices services, QObject* parent)
    : QObject(parent), m_helper(std::move(services.helper)),
      m_locations(std::move(services.locations)),
      m_runningApplications(std::move(services.runningApplications)),
      m_urlOpener(std::move(services.urlOpener)), m_activation(std::move(services.activation)),
      m_pools(std::move(services.pools)) {
    if (!m_helper)
        throw std::invalid_argument("AppState needs a helper client");
    if (!m_runningApplications)
        m_runningApplications = std::make_shared<SystemRunningApplications>();
    if (!m_pools)
        m_pools = std::make_unique<ThreadWorkPools>();
    // Coming to the front is when the user may have approved the daemon in
    // the system's settings; nothing else is reloaded.
    if (m_activation)
        connect(m_activation.get(), &ActivationNotifier::applicationBecameActive, this,
                [this] { m_helper->refreshStatus(); });
}

AppState::~AppState() {
    // The pools first: the work still running ends before anything it was
    // handed a part of, and its continuations are dropped with this object.
    m_pools.reset();
}

// MARK: - Properties

template <class T>
void AppState::assign(T& field, T value, void (AppState::*changed)()) {
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

template <class T>
void AppState::replace(T& field, T value, void (AppState::*changed)()) {
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

void AppState::setApps(std::vector<InstalledApp> apps) {
    if (apps == m_apps)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
    Q_EMIT filteredAppsChanged();
}

void AppState::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT filteredAppsChanged();
}

void AppState::setSelectedBundleID(const std::optional<std::string>& bundleID) {
    if (bundleID == m_selectedBundleID)
        return;
    m_selectedBundleID = bundleID;
    Q_EMIT selectedBundleIDChanged();
    scanSelectedApp();
}

void AppState::setScan(std::optional<ScanResult> scan) {
    replace(m_scan, std::move(scan), &AppState::scanChanged);
}

void AppState::setDevCaches(std::optional<std::vector<SelectableCache>> caches) {
    replace(m_devCaches, std::move(caches), &AppState::devCachesChanged);
}

void AppState::setOrphans(std::optional<std::vector<SelectableItem>> orphans) {
    replace(m_orphans, std::move(orphans), &AppState::orphansChanged);
}

void AppState::setStaleBackgroundItems(std::optional<std::vector<StaleBackgroundItem>> items) {
    assign(m_staleBackgroundItems, std::move(items), &AppState::staleBackgroundItemsChanged);
}

void AppState::setBackgroundItemsTotal(qint64 total) {
    assign(m_backgroundItemsTotal, total, &AppState::backgroundItemsTotalChanged);
}

void AppState::setBackgroundItemsUnreadable(bool unreadable) {
    assign(m_backgroundItemsUnreadable, unreadable, &AppState::backgroundItemsUnreadableChanged);
}

void AppState::setIsScanning(bool scanning) {
    assign(m_isScanning, scanning, &AppState::isScanningChanged);
}

void AppState::setIsRemoving(bool removing) {
    assign(m_isRemoving, removing, &AppState::isRemovingChanged);
}

void AppState::setRemovalError(const std::optional<QString>& error) {
    assign(m_removalError, error, &AppState::removalErrorChanged);
}

void AppState::setNeedsAppManagement(bool needs) {
    assign(m_needsAppManagement, needs, &AppState::needsAppManagementChanged);
}

void AppState::setNeedsHelper(bool needs) {
    assign(m_needsHelper, needs, &AppState::needsHelperChanged);
}

void AppState::setLastRemovalNote(const std::optional<QString>& note) {
    assign(m_lastRemovalNote, note, &AppState::lastRemovalNoteChanged);
}

void AppState::setRunningBundleIDs(std::unordered_set<std::string> bundleIDs) {
    assign(m_runningBundleIDs, std::move(bundleIDs), &AppState::runningBundleIDsChanged);
}

void AppState::setSidebarSortBySize(bool bySize) {
    if (bySize == m_sidebarSortBySize)
        return;
    m_sidebarSortBySize = bySize;
    Q_EMIT sidebarSortBySizeChanged();
    Q_EMIT filteredAppsChanged();
}

void AppState::setSidebarSortAscending(bool ascending) {
    if (ascending == m_sidebarSortAscending)
        return;
    m_sidebarSortAscending = ascending;
    Q_EMIT sidebarSortAscendingChanged();
    Q_EMIT filteredAppsChanged();
}

bool AppState::publish(AppFootprint footprint, const AppFootprintCache::Request& request) {
    if (!m_footprints.publish(std::move(footprint), request))
        return false;
    announceFootprints();
    return true;
}

void AppState::announceFootprints() {
    Q_EMIT footprintsChanged();
    // Sorted by name, the sidebar's list does not depend on sizes.
    if (m_sidebarSortBySize)
        Q_EMIT filteredAppsChanged();
}

std::vector<InstalledApp> AppState::filteredApps() const {
    return AppList::filtered(m_apps, m_query.toStdString(), m_footprints,
                             {m_sidebarSortBySize, m_sidebarSortAscending});
}

// MARK: - The application list

QCoro::Task<> AppState::loadApps() {
    // The inventory, Apple's applications left out.
    auto inventory = onPool(Priority::standard, [locations = m_locations] {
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
    const qint64 generation = ++m_sizeSweepGeneration;
    m_sweepStop.request_stop();
    m_sweepStop = std::stop_source();
    m_footprints.reset();
    announceFootprints();
    Requests requests;
    for (const InstalledApp& app : m_apps)
        requests.emplace(app.bundleID, m_footprints.beginScan(app.bundleID));
    // 7. Not awaited: the sweep goes on by itself.
    sizeSweep(m_apps, generation, std::move(requests), installation, m_sweepStop.get_token());
}

std::shared_ptr<AppState::InstallationLoad>
AppState::gatherInstallation(std::vector<InstalledApp> apps) {
    auto load = std::make_shared<InstallationLoad>();
    // Not awaited: whoever needs the installation awaits `load`.
    gather(std::move(apps), load);
    return load;
}

QCoro::Task<> AppState::gather(std::vector<InstalledApp> apps,
                               std::shared_ptr<InstallationLoad> load) {
    auto gathering = onPool(Priority::standard, [locations = m_locations, apps = std::move(apps)] {
        return StateWork::installation(locations, apps);
    });
    std::shared_ptr<const Installation> installation = co_await gathering;
    load->set(std::move(installation));
}

std::shared_ptr<AppState::InstallationLoad> AppState::currentInstallation() {
    if (!m_installation)
        m_installation = gatherInstallation(m_apps);
    return m_installation;
}

QCoro::Task<> AppState::sizeSweep(std::vector<InstalledApp> apps, qint64 generation,
                                  Requests requests, std::shared_ptr<InstallationLoad> installation,
                                  std::stop_token stop) {
    // 1. Every bundle's size first, quickly.
    auto bundlePass =
        onPool(Priority::utility, [apps, stop] { return StateWork::bundleSizes(apps, stop); });
    const auto bundleSizes = co_await bundlePass;
    // 2.
    if (m_sizeSweepGeneration != generation)
        co_return;
    // 3. One signal for the whole pass.
    bool published = false;
    for (const InstalledApp& app : apps) {
        const auto request = requests.find(app.bundleID);
        const auto size = bundleSizes.find(app.bundleID);
        if (request != requests.end() && size != bundleSizes.end())
            published |=
                m_footprints.publish(AppFootprint(size->second, {}, {}, true), request->second);
    }
    if (published)
        announceFootprints();
    // 4. Shared, never changed, by every computation below, once gathered;
    // so are the scanner and the folder listings, which the computations
    // take one after another.
    auto gathered = installation->value();
    const std::shared_ptr<const Installation> shared = co_await gathered;
    if (m_sizeSweepGeneration != generation)
        co_return;
    const auto scanner =
        std::make_shared<const LeftoverScanner>(LeftoverScanner::forCurrentUser(m_locations));
    const auto listings = std::make_shared<ListingCache>();
    // 5. The full footprints, one at a time.
    for (const InstalledApp& app : apps) {
        // 5.1
        if (m_sizeSweepGeneration != generation)
            co_return;
        // 5.2 Scanned since by someone else (the selection's scan).
        const auto request = requests.find(app.bundleID);
        if (request == requests.end() || !m_footprints.isCurrent(request->second))
            continue;
        // 5.3
        const AppFootprintCache::Request ticket = m_footprints.beginScan(app.bundleID);
        // 5.4
        auto computation = onPool(Priority::background, [app, shared, scanner, listings, stop] {
            return StateWork::sweptFootprint(app, *shared, *scanner, *listings, stop);
        });
        auto footprint = co_await computation;
        // 5.5 Only a newer sweep stops a computation, and it changed the
        // generation first.
        if (m_sizeSweepGeneration != generation || !footprint)
            co_return;
        publish(std::move(*footprint), ticket);
    }
}

QCoro::Task<> AppState::refreshRunningApps() {
    auto reading = onPool(Priority::standard, [running = m_runningApplications] {
        return running->bundleIdentifiers();
    });
    auto bundleIDs = co_await reading;
    setRunningBundleIDs(std::move(bundleIDs));
}

void AppState::selectSidebarSort(bool bySize) {
    const AppList::SortOrder order =
        AppList::afterHeaderClick({m_sidebarSortBySize, m_sidebarSortAscending}, bySize);
    setSidebarSortBySize(order.bySize);
    setSidebarSortAscending(order.ascending);
}

bool AppState::selectApp(const std::filesystem::path& at) {
    // 1. A bundle with an identifier: the inventory reads nothing else.
    std::optional<InstalledApp> app = AppInventory::readBundle(at);
    if (!app)
        return false;
    // 2.
    if (app->isAppleApp())
        return false;
    const std::string bundleID = app->bundleID;
    // 3. and 4. The sweep gives an added one no size: the scan its
    // selection starts does.
    if (!findApp(m_apps, bundleID))
        setApps(AppList::adding(m_apps, std::move(*app)));
    setSelectedBundleID(bundleID);
    return true;
}

void AppState::openAppManagementSettings() {
    const QUrl url(QString::fromUtf8(appManagementSettingsAddress.data(),
                                     static_cast<qsizetype>(appManagementSettingsAddress.size())));
    if (m_urlOpener && url.isValid())
        m_urlOpener->open(url);
}

// MARK: - The scan of the selection

QCoro::Task<> AppState::scanSelectedApp() {
    // 1. Every scan and load still running is stale from here on.
    const qint64 generation = ++m_loadGeneration;
    // 2.
    setScan(std::nullopt);
    // 3.
    if (m_selectedBundleID)
        setLastRemovalNote(std::nullopt);
    // 4. The screens.
    if (m_selectedBundleID == SidebarScreens::devCaches) {
        setOrphans(std::nullopt);
        co_await loadDevCaches(generation);
        co_return;
    }
    if (m_selectedBundleID == SidebarScreens::orphans) {
        setDevCaches(std::nullopt);
        setStaleBackgroundItems(std::nullopt);
        setBackgroundItemsUnreadable(false);
        co_await loadOrphans(generation);
        co_return;
    }
    if (m_selectedBundleID == SidebarScreens::startup) {
        setDevCaches(std::nullopt);
        setOrphans(std::nullopt);
        co_await loadBackgroundItems(generation);
        co_return;
    }
    setDevCaches(std::nullopt);
    setOrphans(std::nullopt);
    setStaleBackgroundItems(std::nullopt);
    setBackgroundItemsUnreadable(false);
    // 5.
    const InstalledApp* listed = findApp(m_apps, m_selectedBundleID);
    if (!listed)
        co_return;
    const InstalledApp app = *listed;
    // 6.
    setIsScanning(true);
    // 7. What the footprint is weighed against, shared with the sweep; a
    // selection that changed while it was gathered makes this scan stale
    // before it starts.
    const std::shared_ptr<InstallationLoad> load = currentInstallation();
    auto gathered = load->value();
    std::shared_ptr<const Installation> installation = co_await gathered;
    if (m_loadGeneration != generation)
        co_return;
    // 8.
    const AppFootprintCache::Request request = m_footprints.beginScan(app.bundleID);
    // 9. The footprint, the cask token, and the running applications for
    // step 14, read here off the UI thread.
    auto scanning =
        onPool(Priority::standard, [app, installation = std::move(installation),
                                    locations = m_locations, running = m_runningApplications] {
            return StateWork::scanApp(app, *installation, locations, *running);
        });
    StateWork::AppScan scanned = co_await scanning;
    // 10. Published whatever follows: the sidebar shows the newest size even
    // when the detail view has moved on.
    const bool stored = publish(scanned.footprint, request);
    // 11.
    if (m_loadGeneration != generation || m_selectedBundleID != app.bundleID)
        co_return;
    // 12.
    setIsScanning(false);
    // 13.
    if (!stored)
        co_return;
    // 14. The helper status is read without waiting for it: the scan does
    // not depend on it.
    setRunningBundleIDs(std::move(scanned.runningBundleIDs));
    m_helper->refreshStatus();
    // 15. and 16.
    setScan(ScanResult::make(app, scanned.footprint, m_runningBundleIDs.contains(app.bundleID),
                             std::move(scanned.caskToken)));
}

// MARK: - The screens

bool AppState::isWanted(qint64 generation, std::string_view screen) const {
    return m_loadGeneration == generation && m_selectedBundleID == screen;
}

QCoro::Task<> AppState::loadOrphans(std::optional<qint64> generation) {
    // The frame of the three loads: the generation the result is for.
    const qint64 wanted = generation.value_or(m_loadGeneration);
    setIsScanning(true);
    // 1.
    auto orphanScan = onPool(Priority::standard, [locations = m_locations] {
        return StateWork::listedOrphans(locations);
    });
    const std::vector<LeftoverItem> orphans = co_await orphanScan;
    // 2. Applied only while wanted, as in every load.
    if (!isWanted(wanted, SidebarScreens::orphans))
        co_return;
    setIsScanning(false);
    std::vector<SelectableItem> rows;
    rows.reserve(orphans.size());
    for (const LeftoverItem& orphan : orphans)
        rows.push_back({orphan, false});
    setOrphans(std::move(rows));
}

QCoro::Task<> AppState::loadDevCaches(std::optional<qint64> generation) {
    const qint64 wanted = generation.value_or(m_loadGeneration);
    setIsScanning(true);
    // 1.
    auto search = onPool(Priority::standard,
                         [home = m_locations.home] { return StateWork::presentCaches(home); });
    std::vector<DevCacheStatus> caches = co_await search;
    // 2.
    if (!isWanted(wanted, SidebarScreens::devCaches))
        co_return;
    setIsScanning(false);
    std::vector<SelectableCache> rows;
    for (DevCacheStatus& cache : StateWork::largestFirst(std::move(caches)))
        rows.push_back({std::move(cache), false});
    setDevCaches(std::move(rows));
}

QCoro::Task<> AppState::loadBackgroundItems(std::optional<qint64> generation) {
    const qint64 wanted = generation.value_or(m_loadGeneration);
    setIsScanning(true);
    // The helper client goes with this object; its calls end without it.
    const QPointer<AppState> self(this);
    // 1.
    co_await m_helper->refreshStatus();
    if (!self)
        co_return;
    // 2. At once, whatever the generation: the screen offers to enable the
    // daemon.
    if (m_helper->status() != HelperStatus::enabled) {
        setIsScanning(false);
        setStaleBackgroundItems(std::nullopt);
        setBackgroundItemsTotal(0);
        setBackgroundItemsUnreadable(false);
        co_return;
    }
    // 3.
    const std::optional<std::string> dump = co_await m_helper->readBackgroundItems();
    if (!self)
        co_return;
    // An enabled daemon that gives no dump is a failure to read, which the
    // screen names; an empty list would claim that nothing is left behind.
    if (!dump) {
        if (!isWanted(wanted, SidebarScreens::startup))
            co_return;
        setIsScanning(false);
        setBackgroundItemsTotal(0);
        setStaleBackgroundItems(std::nullopt);
        setBackgroundItemsUnreadable(true);
        co_return;
    }
    // 4.
    auto parsing = onPool(Priority::standard,
                          [dump = *dump] { return BackgroundItems::parse(dump, ::getuid()); });
    const std::vector<BackgroundItem> items = co_await parsing;
    // 5.
    auto staleTest = onPool(Priority::standard, [items, trash = m_locations.trashFolder()] {
        return BackgroundItems::stale(items, trash);
    });
    std::vector<StaleBackgroundItem> stale = co_await staleTest;
    // 6.
    if (!isWanted(wanted, SidebarScreens::startup))
        co_return;
    setIsScanning(false);
    setBackgroundItemsTotal(static_cast<qint64>(items.size()));
    setStaleBackgroundItems(std::move(stale));
    setBackgroundItemsUnreadable(false);
}

QCoro::Task<> AppState::cleanSelectedOrphans() {
    // 1.
    if (!m_orphans)
        co_return;
    // 2. The list is not edited: the reload replaces it.
    QStringList failures;
    for (const SelectableItem& row : *m_orphans) {
        if (!row.isSelected)
            continue;
        if (const auto moved = Trasher::trash(row.item.url, m_locations); !moved)
            failures.append(
                text(StateWork::failureLine(FilePath::childName(row.item.url), moved.error())));
    }
    // 3.
    setRemovalError(joinedLines(failures));
    // 4.
    co_await loadOrphans();
}

QCoro::Task<> AppState::cleanSelectedCaches() {
    // 1.
    if (!m_devCaches)
        co_return;
    // 2.
    QStringList failures;
    for (const SelectableCache& row : *m_devCaches) {
        if (!row.isSelected)
            continue;
        const DevCacheLocation& location = row.status.location;
        if (const auto moved = Trasher::trash(location.url, m_locations); !moved)
            failures.append(text(StateWork::failureLine(location.name, moved.error())));
    }
    // 3.
    setRemovalError(joinedLines(failures));
    // 4.
    co_await loadDevCaches();
}

// MARK: - Removal

QCoro::Task<> AppState::removeSelected() {
    // A second press would move, or fail on, what the first one is moving.
    if (m_isRemoving)
        co_return;
    // 1.
    if (!m_scan)
        co_return;
    const ScanResult working = *m_scan;
    const InstalledApp app = working.app;
    // 2.
    if (m_selectedBundleID != app.bundleID)
        co_return;
    // Taken before the first wait rather than after it, so that a selection
    // made while the running applications are read keeps its scan from the
    // running refusal's mark as well.
    const qint64 generation = m_loadGeneration;
    // 3. With nothing running: Apple's own applications, and the
    // applications whose bundle never moves.
    if (const auto refused = RemovalFlow::refusal(working, {}, m_locations)) {
        setRemovalError(text(refused->message));
        co_return;
    }
    // 4.
    co_await refreshRunningApps();
    const std::set<std::string> running(m_runningBundleIDs.begin(), m_runningBundleIDs.end());
    if (const auto refused = RemovalFlow::refusal(working, running, m_locations)) {
        // The shown scan is marked, not replaced: the marks the user changed
        // meanwhile stay.
        if (m_scan && isWanted(generation, app.bundleID)) {
            m_scan->isAppRunning = true;
            Q_EMIT scanChanged();
        }
        setRemovalError(text(refused->message));
        co_return;
    }
    // 5. The planned count and size are taken by the moves.
    setIsRemoving(true);
    // The daemon's status is read here, on this thread; the work calls the
    // daemon (synchronously, on the pool's thread) only when it was enabled.
    const RemovalServices services(m_locations, m_helper->status() == HelperStatus::enabled,
                                   m_helper->endpoint());
    // 6. to 8. One piece of work, so that the moves keep their order.
    auto moving = onPool(Priority::standard, [working, services] {
        return RemovalFlow::moveSelected(working, services);
    });
    RemovalOutcome outcome = co_await moving;
    if (outcome.needsAppManagement)
        setNeedsAppManagement(true);
    if (outcome.needsHelper)
        setNeedsHelper(true);
    std::optional<QString> error = text(RemovalFlow::removalError(outcome.failureLines));
    if (outcome.needsAuthenticationAgent)
        error = error.value_or(QString()) + QStringLiteral("\n\n") + authenticationAgentNeeded();
    if (outcome.isBundleMoved) {
        // 9.1 The list without the application, and a new sweep.
        co_await loadApps();
        // The reload withdrew every footprint ticket, so the scan of an
        // application selected meanwhile, if still running, would end
        // without showing anything: it starts again.
        if (m_loadGeneration != generation && !m_scan && findApp(m_apps, m_selectedBundleID))
            scanSelectedApp();
        // 9.2
        setRemovalError(error);
        // 9.3 and 9.4 The startup-item database is the daemon's to read.
        auto startupReading = onPool(Priority::standard, [bundleID = app.bundleID, services] {
            return RemovalFlow::startupLeftoverNote(bundleID, services);
        });
        const std::optional<std::string> startupNote = co_await startupReading;
        // 9.5
        setLastRemovalNote(text(RemovalFlow::summary(outcome, startupNote)));
        // 9.6 The scan follows the selection: with none selected, none is
        // shown.
        if (isWanted(generation, app.bundleID))
            setSelectedBundleID(std::nullopt);
    } else {
        // 10.1
        setRemovalError(error);
        // 10.2 The sidebar's size of the application counts only what is
        // left.
        publish(outcome.scan.footprint(), m_footprints.beginScan(app.bundleID));
        // 10.3 Moved items gone, failed ones still there with their marks.
        if (isWanted(generation, app.bundleID))
            setScan(std::move(outcome.scan));
    }
    // 9.7 and 10.4
    setIsRemoving(false);
}

// MARK: - Check marks

void AppState::setScanItemSelected(const std::filesystem::path& url, bool selected) {
    if (!m_scan)
        return;
    m_scan->setSelected(url, selected);
    Q_EMIT scanChanged();
}

void AppState::setScanBundleSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->appBundleSelected = selected;
    Q_EMIT scanChanged();
}

void AppState::setScanConfidentSetSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->setConfidentSetSelected(selected);
    Q_EMIT scanChanged();
}

void AppState::setScanEverythingSelected(bool selected) {
    if (!m_scan)
        return;
    m_scan->setEverythingSelected(selected);
    Q_EMIT scanChanged();
}

void AppState::setOrphanSelected(const std::filesystem::path& url, bool selected) {
    if (!m_orphans)
        return;
    const auto row = std::find_if(m_orphans->begin(), m_orphans->end(),
                                  [&](const SelectableItem& orphan) { return orphan.id() == url; });
    if (row == m_orphans->end())
        return;
    row->isSelected = selected;
    Q_EMIT orphansChanged();
}

void AppState::setOrphansSelected(const std::vector<std::filesystem::path>& urls, bool selected) {
    if (!m_orphans)
        return;
    const std::unordered_set<std::filesystem::path> chosen(urls.begin(), urls.end());
    for (SelectableItem& orphan : *m_orphans) {
        if (chosen.contains(orphan.id()))
            orphan.isSelected = selected;
    }
    Q_EMIT orphansChanged();
}

void AppState::setCacheSelected(const std::string& id, bool selected) {
    if (!m_devCaches)
        return;
    const auto row = std::find_if(m_devCaches->begin(), m_devCaches->end(),
                                  [&](const SelectableCache& cache) { return cache.id() == id; });
    if (row == m_devCaches->end())
        return;
    row->isSelected = selected;
    Q_EMIT devCachesChanged();
}

} // namespace dustwick
