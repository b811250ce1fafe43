// SPDX-License-Identifier: MIT
#include "App/State/AppState.h"

#include "App/State/AppList.h"
#include "App/State/AwaitedValue.h"
#include "App/State/PoolWork.h"
#include "App/State/StateWork.h"
#include "App/State/SystemRunningApplications.h"
#include "App/State/ThreadWorkPools.h"
#include "Inventory/AppInventory.h"
#include "Remove/PutBack.h"
#include "Remove/RemovalFlow.h"
#include "Remove/RemovalJournal.h"
#include "Remove/RemovalServices.h"
#include "Remove/Trasher.h"
#include "Scan/BackgroundItems.h"
#include "Scan/Installation.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace dustwick {
namespace {

using Priority = WorkPools::Priority;

const InstalledApp* findApp(const std::vector<InstalledApp>& apps, const std::string* bundleID) {
    if (!bundleID)
        return nullptr;
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const InstalledApp& app) {
        return app.bundleID == *bundleID;
    });
    return found == apps.end() ? nullptr : &*found;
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

// The rows of a freshly loaded list: every mark off.
template <class Row, class Found>
std::vector<Row> unmarked(std::vector<Found> found) {
    std::vector<Row> rows;
    rows.reserve(found.size());
    for (Found& entry : found)
        rows.push_back({std::move(entry), false});
    return rows;
}

// What moving a screen's ticked rows did: the failures as `removalError`
// holds them, and the record the journal kept of the moves.
struct MarkedTrashing {
    std::optional<QString> error;
    std::optional<RemovalRecord> record;
};

// Moves the ticked rows of a screen's list to the Trash through `services`,
// one after another on this thread (each is a rename), and keeps the moves
// in the journal as the removal `what`. The failures are the same lines a
// removal gives (RemovalFailure), and a line more when the journal could
// not keep the moves. `item` gives a row's URL, and its name where that is
// not the URL's last component.
template <class Row, class Item>
MarkedTrashing trashMarked(const std::vector<Row>& rows, const RemovalServices& services,
                           std::string_view what, Item item) {
    std::vector<RemovalFailure> failures;
    std::vector<TrashedItem> trashed;
    for (const Row& row : rows) {
        if (!row.isSelected)
            continue;
        RemovalFailure failure = item(row);
        if (auto moved = services.trash(failure.url)) {
            trashed.push_back(std::move(*moved));
        } else {
            failure.detail = Trasher::localizedDescription(moved.error());
            failures.push_back(std::move(failure));
        }
    }
    std::vector<std::string> lines = RemovalFailure::lines(failures);
    auto recorded =
        RemovalJournal(services.locations).add(std::string(what), std::nullopt, std::move(trashed));
    if (!recorded)
        lines.push_back(std::move(recorded.error()));
    return {text(RemovalFlow::removalError(lines)), recorded ? std::move(*recorded) : std::nullopt};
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
    m_appList = std::make_unique<AppListState>(*m_pools, m_locations, m_runningApplications);
    m_selection = std::make_unique<SelectionState>(m_locations);
    m_orphans = std::make_unique<OrphansScreen>();
    m_caches = std::make_unique<CachesScreen>();
    m_startup = std::make_unique<StartupScreen>();
    m_removal = std::make_unique<RemovalState>();
    m_putBack = std::make_unique<PutBackState>();
    relaySignals();
    // Coming to the front is when the user may have approved the daemon in
    // the system's settings; nothing else is reloaded.
    if (m_activation)
        connect(m_activation.get(), &ActivationNotifier::applicationBecameActive, this,
                [this] { m_helper->refreshStatus(); });
}

AppState::~AppState() {
    // The pools first: the work still running ends before anything it was
    // handed a part of, and its continuations are dropped with the slices.
    m_pools.reset();
}

void AppState::relaySignals() {
    AppListState* apps = m_appList.get();
    connect(apps, &AppListState::appsChanged, this, &AppState::appsChanged);
    connect(apps, &AppListState::queryChanged, this, &AppState::queryChanged);
    connect(apps, &AppListState::sortBySizeChanged, this, &AppState::sidebarSortBySizeChanged);
    connect(apps, &AppListState::sortAscendingChanged, this,
            &AppState::sidebarSortAscendingChanged);
    connect(apps, &AppListState::runningBundleIDsChanged, this, &AppState::runningBundleIDsChanged);
    connect(apps, &AppListState::footprintsChanged, this, &AppState::footprintsChanged);
    connect(apps, &AppListState::filteredAppsChanged, this, &AppState::filteredAppsChanged);

    SelectionState* selection = m_selection.get();
    connect(selection, &SelectionState::selectionChanged, this, &AppState::selectedBundleIDChanged);
    for (auto changed : {&SelectionState::scanChanged, &SelectionState::runningMarked,
                         &SelectionState::bundleMarked, &SelectionState::everyMarkChanged})
        connect(selection, changed, this, &AppState::scanChanged);
    connect(selection, &SelectionState::leftoverMarked, this, &AppState::scanChanged);

    connect(m_orphans.get(), &ChecklistScreen::rowsReplaced, this, &AppState::orphansChanged);
    connect(m_orphans.get(), &ChecklistScreen::marksChanged, this, &AppState::orphansChanged);
    connect(m_caches.get(), &ChecklistScreen::rowsReplaced, this, &AppState::devCachesChanged);
    connect(m_caches.get(), &ChecklistScreen::marksChanged, this, &AppState::devCachesChanged);
    connect(m_startup.get(), &ChecklistScreen::rowsReplaced, this,
            &AppState::staleBackgroundItemsChanged);
    connect(m_startup.get(), &StartupScreen::totalChanged, this,
            &AppState::backgroundItemsTotalChanged);
    connect(m_startup.get(), &StartupScreen::databaseUnreadableChanged, this,
            &AppState::backgroundItemsUnreadableChanged);

    connect(selection, &SelectionState::isScanningChanged, this, &AppState::followScanning);
    for (ChecklistScreen* screen :
         std::initializer_list<ChecklistScreen*>{m_orphans.get(), m_caches.get(), m_startup.get()})
        connect(screen, &ChecklistScreen::isLoadingChanged, this, &AppState::followScanning);

    RemovalState* removal = m_removal.get();
    connect(removal, &RemovalState::isRemovingChanged, this, &AppState::isRemovingChanged);
    connect(removal, &RemovalState::errorChanged, this, &AppState::removalErrorChanged);
    connect(removal, &RemovalState::needsAppManagementChanged, this,
            &AppState::needsAppManagementChanged);
    connect(removal, &RemovalState::needsHelperChanged, this, &AppState::needsHelperChanged);
    connect(removal, &RemovalState::lastNoteChanged, this, &AppState::lastRemovalNoteChanged);
}

// MARK: - Properties

bool AppState::isScanning() const {
    return m_selection->isScanning() || m_orphans->isLoading() || m_caches->isLoading() ||
           m_startup->isLoading();
}

void AppState::followScanning() {
    const bool scanning = isScanning();
    if (scanning == m_wasScanning)
        return;
    m_wasScanning = scanning;
    Q_EMIT isScanningChanged();
}

std::optional<std::string> AppState::selectedBundleID() const {
    return SelectionText::identifier(m_selection->selection());
}

void AppState::setSelectedBundleID(const std::optional<std::string>& identifier) {
    select(SelectionText::parse(identifier));
}

void AppState::select(Selection selection) {
    if (m_selection->setSelection(std::move(selection)))
        scanSelectedApp();
}

void AppState::setStaleBackgroundItems(std::optional<std::vector<StaleBackgroundItem>> items) {
    // The startup list is compared: a reread that finds the same items
    // redraws nothing.
    if (items != m_startup->rows())
        m_startup->setRows(std::move(items));
}

bool AppState::refusesRunningBundle() const {
    const std::optional<ScanResult>& scan = m_selection->scan();
    return scan && scan->appBundleSelected && runningBundleIDs().contains(scan->app.bundleID);
}

// MARK: - The application list

bool AppState::selectApp(const std::filesystem::path& at) {
    // The inventory reads nothing but a bundle with an identifier.
    std::optional<InstalledApp> app = AppInventory::readBundle(at);
    if (!app || app->isAppleApp())
        return false;
    const std::string bundleID = app->bundleID;
    // The sweep gives an added application no size: the scan its selection
    // starts does.
    if (!findApp(apps(), &bundleID))
        m_appList->setApps(AppList::adding(apps(), std::move(*app)));
    select(BundleID{bundleID});
    return true;
}

void AppState::openAppManagementSettings() {
    const QUrl url(QString::fromUtf8(appManagementSettingsAddress.data(),
                                     static_cast<qsizetype>(appManagementSettingsAddress.size())));
    if (m_urlOpener && url.isValid())
        m_urlOpener->open(url);
}

// MARK: - The scan of the selection

void AppState::clearScreensBut(std::optional<Screen> kept) {
    // A load left behind never ends its own loading: the new selection
    // ends it here.
    if (kept != Screen::orphans) {
        m_orphans->setLoading(false);
        m_orphans->setRows(std::nullopt);
    }
    if (kept != Screen::devCaches) {
        m_caches->setLoading(false);
        m_caches->setRows(std::nullopt);
    }
    if (kept != Screen::startup)
        m_startup->setLoading(false);
    // The startup list, which takes the daemon to read, outlives a visit to
    // the caches screen.
    if (kept != Screen::startup && kept != Screen::devCaches) {
        setStaleBackgroundItems(std::nullopt);
        m_startup->setDatabaseUnreadable(false);
    }
}

QCoro::Task<> AppState::scanSelectedApp() {
    // Every scan and load still running is stale from here on.
    const qint64 generation = ++m_loadGeneration;
    m_selection->setScan(std::nullopt);
    const Selection selection = m_selection->selection();
    if (!std::holds_alternative<std::monostate>(selection)) {
        m_removal->setLastNote(std::nullopt);
        m_putBack->setLastRecord(std::nullopt);
    }
    if (const auto* screen = std::get_if<Screen>(&selection)) {
        m_selection->setIsScanning(false);
        clearScreensBut(*screen);
        switch (*screen) {
        case Screen::orphans:
            co_await loadOrphans(generation);
            break;
        case Screen::devCaches:
            co_await loadDevCaches(generation);
            break;
        case Screen::startup:
            co_await loadBackgroundItems(generation);
            break;
        }
        co_return;
    }
    clearScreensBut(std::nullopt);
    const InstalledApp* listed = findApp(apps(), dustwick::selectedBundleID(selection));
    if (!listed) {
        m_selection->setIsScanning(false);
        co_return;
    }
    co_await scanApp(*listed, generation);
}

QCoro::Task<> AppState::scanApp(InstalledApp app, qint64 generation) {
    m_selection->setIsScanning(true);
    // What the footprint is weighed against, shared with the sweep; a
    // selection that changed while it was gathered makes this scan stale
    // before it starts.
    const std::shared_ptr<AppListState::InstallationLoad> load = m_appList->currentInstallation();
    auto gathered = load->value();
    std::shared_ptr<const Installation> installation = co_await gathered;
    if (m_loadGeneration != generation)
        co_return;
    const AppFootprintCache::Request request = m_appList->beginScan(app.bundleID);
    // The footprint, the cask token, and the running applications the
    // running mark is taken from, all read off the UI thread.
    auto scanning = onPool(*m_pools, Priority::standard, this,
                           [app, installation = std::move(installation), locations = m_locations,
                            running = m_runningApplications] {
                               return StateWork::scanApp(app, *installation, locations, *running);
                           });
    auto result = co_await scanning;
    // Asked without a stop token, the scan always answers.
    if (!result)
        co_return;
    StateWork::AppScan scanned = std::move(*result);
    // Published whatever follows: the sidebar shows the newest size even
    // when the detail view has moved on.
    const bool stored = m_appList->publish(scanned.footprint, request);
    if (!isWanted(generation, BundleID{app.bundleID}))
        co_return;
    m_selection->setIsScanning(false);
    // A newer footprint of the application came first: its scan shows it.
    if (!stored)
        co_return;
    m_appList->setRunningBundleIDs(std::move(scanned.runningBundleIDs));
    // The helper status is read without waiting for it: the scan does not
    // depend on it.
    m_helper->refreshStatus();
    m_selection->setScan(ScanResult::make(app, scanned.footprint,
                                          runningBundleIDs().contains(app.bundleID),
                                          std::move(scanned.caskToken)));
}

// MARK: - The screens

bool AppState::isWanted(qint64 generation, const Selection& selection) const {
    return m_loadGeneration == generation && m_selection->selection() == selection;
}

QCoro::Task<> AppState::loadOrphans(std::optional<qint64> generation) {
    // The generation the result is for, as in every load.
    const qint64 wanted = generation.value_or(m_loadGeneration);
    m_orphans->setLoading(true);
    auto orphanScan = onPool(*m_pools, Priority::standard, this, [locations = m_locations] {
        return StateWork::listedOrphans(locations);
    });
    auto orphans = co_await orphanScan;
    // Asked without a stop token, the search always answers.
    if (!orphans || !isWanted(wanted, Screen::orphans))
        co_return;
    m_orphans->setLoading(false);
    m_orphans->setUnreadableLocations(std::move(orphans->unreadableURLs));
    m_orphans->setRows(unmarked<SelectableItem>(std::move(orphans->items)));
}

QCoro::Task<> AppState::loadDevCaches(std::optional<qint64> generation) {
    const qint64 wanted = generation.value_or(m_loadGeneration);
    m_caches->setLoading(true);
    auto search = onPool(*m_pools, Priority::standard, this,
                         [home = m_locations.home] { return StateWork::presentCaches(home); });
    auto caches = co_await search;
    if (!caches || !isWanted(wanted, Screen::devCaches))
        co_return;
    m_caches->setLoading(false);
    m_caches->setUnreadableLocations(std::move(caches->unreadableURLs));
    m_caches->setRows(unmarked<SelectableCache>(StateWork::largestFirst(std::move(caches->items))));
}

QCoro::Task<> AppState::loadBackgroundItems(std::optional<qint64> generation) {
    const qint64 wanted = generation.value_or(m_loadGeneration);
    m_startup->setLoading(true);
    // The helper client goes with this object; its calls end without it.
    const QPointer<AppState> self(this);
    co_await m_helper->refreshStatus();
    if (!self)
        co_return;
    // At once, whatever the generation: the screen offers to enable the
    // daemon.
    if (m_helper->status() != HelperStatus::enabled) {
        m_startup->setLoading(false);
        setStaleBackgroundItems(std::nullopt);
        m_startup->setTotal(0);
        m_startup->setDatabaseUnreadable(false);
        co_return;
    }
    // The daemon is read as the removal calls it: synchronously, on a pool.
    auto reading = onPool(*m_pools, Priority::standard, this, [services = removalServices()] {
        return services.readBackgroundItems();
    });
    const std::optional<std::string> dump = co_await reading;
    // An enabled daemon that gives no dump is a failure to read, which the
    // screen names; an empty list would claim that nothing is left behind.
    if (!dump) {
        if (!isWanted(wanted, Screen::startup))
            co_return;
        m_startup->setLoading(false);
        m_startup->setTotal(0);
        setStaleBackgroundItems(std::nullopt);
        m_startup->setDatabaseUnreadable(true);
        co_return;
    }
    auto parsing = onPool(*m_pools, Priority::standard, this,
                          [dump = *dump] { return BackgroundItems::parse(dump, ::getuid()); });
    const std::vector<BackgroundItem> items = co_await parsing;
    auto staleTest =
        onPool(*m_pools, Priority::standard, this, [items, trash = m_locations.trashFolder()] {
            return BackgroundItems::stale(items, trash);
        });
    std::vector<StaleBackgroundItem> stale = co_await staleTest;
    if (!isWanted(wanted, Screen::startup))
        co_return;
    m_startup->setLoading(false);
    m_startup->setTotal(static_cast<qint64>(items.size()));
    setStaleBackgroundItems(std::move(stale));
    m_startup->setDatabaseUnreadable(false);
}

QCoro::Task<> AppState::cleanSelectedOrphans() {
    if (!orphans())
        co_return;
    // The list is not edited: the reload replaces it.
    MarkedTrashing trashed =
        trashMarked(*orphans(), removalServices(), RemovalRecord::orphansWhat,
                    [](const SelectableItem& row) { return RemovalFailure{.url = row.item.url}; });
    m_removal->setError(trashed.error);
    if (trashed.record)
        m_putBack->setLastRecord(trashed.record);
    co_await loadOrphans();
}

QCoro::Task<> AppState::cleanSelectedCaches() {
    if (!devCaches())
        co_return;
    MarkedTrashing trashed = trashMarked(
        *devCaches(), removalServices(), RemovalRecord::cachesWhat, [](const SelectableCache& row) {
            const DevCacheLocation& location = row.status.location;
            return RemovalFailure{.url = location.url, .name = location.name};
        });
    m_removal->setError(trashed.error);
    if (trashed.record)
        m_putBack->setLastRecord(trashed.record);
    co_await loadDevCaches();
}

// MARK: - Removal

RemovalServices AppState::removalServices() const {
    return RemovalServices(m_locations, m_helper->status() == HelperStatus::enabled,
                           m_helper->endpoint());
}

QCoro::Task<> AppState::removeSelected() {
    // A second press would move, or fail on, what the first one is moving.
    if (isRemoving() || !scan())
        co_return;
    const ScanResult working = *scan();
    const InstalledApp app = working.app;
    const BundleID shown{app.bundleID};
    if (m_selection->selection() != Selection(shown))
        co_return;
    // Taken before the first wait rather than after it, so that a selection
    // made while the running applications are read keeps its scan from the
    // running refusal's mark as well.
    const qint64 generation = m_loadGeneration;
    // Refused with nothing running: Apple's own applications, and the
    // applications whose bundle never moves.
    if (const auto refused = RemovalFlow::refusal(working, {}, m_locations)) {
        m_removal->setError(text(refused->message));
        co_return;
    }
    co_await refreshRunningApps();
    const std::set<std::string> running(runningBundleIDs().begin(), runningBundleIDs().end());
    if (const auto refused = RemovalFlow::refusal(working, running, m_locations)) {
        // The shown scan is marked, not replaced: the marks the user changed
        // meanwhile stay.
        if (isWanted(generation, shown))
            m_selection->markRunning();
        m_removal->setError(text(refused->message));
        co_return;
    }
    m_removal->setIsRemoving(true);
    // The daemon's status is read here, on this thread; the work calls the
    // daemon (synchronously, on the pool's thread) only when it was enabled.
    const RemovalServices services = removalServices();
    // One piece of work, so that the moves keep their order; the journal,
    // which reads its older records to prune them, is written there too.
    auto moving =
        onPool(*m_pools, Priority::standard, this,
               [working, services, name = app.name, bundleID = app.bundleID] {
                   RemovalOutcome moved = RemovalFlow::moveSelected(working, services);
                   auto kept =
                       RemovalJournal(services.locations).add(name, bundleID, moved.trashed);
                   return std::pair(std::move(moved), std::move(kept));
               });
    auto done = co_await moving;
    RemovalOutcome outcome = std::move(done.first);
    auto recorded = std::move(done.second);
    std::vector<std::string> failureLines = outcome.failureLines();
    if (!recorded)
        failureLines.push_back(std::move(recorded.error()));
    else if (*recorded)
        m_putBack->setLastRecord(*recorded);
    if (outcome.needsAppManagement)
        m_removal->setNeedsAppManagement(true);
    if (outcome.needsHelper)
        m_removal->setNeedsHelper(true);
    std::optional<QString> error = text(RemovalFlow::removalError(failureLines));
    if (outcome.needsAuthenticationAgent)
        error = error.value_or(QString()) + QStringLiteral("\n\n") + authenticationAgentNeeded();
    if (outcome.isBundleMoved) {
        // The list without the application, and a new sweep.
        co_await loadApps();
        // The reload withdrew every footprint ticket, so the scan of an
        // application selected meanwhile, if still running, would end
        // without showing anything: it starts again.
        if (m_loadGeneration != generation && !scan() &&
            findApp(apps(), dustwick::selectedBundleID(m_selection->selection())))
            scanSelectedApp();
        m_removal->setError(error);
        // The startup-item database is the daemon's to read.
        auto startupReading =
            onPool(*m_pools, Priority::standard, this, [bundleID = app.bundleID, services] {
                return RemovalFlow::startupLeftoverNote(bundleID, services);
            });
        const std::optional<std::string> startupNote = co_await startupReading;
        m_removal->setLastNote(text(RemovalFlow::summary(outcome, startupNote)));
        // The scan follows the selection: with none selected, none is shown.
        if (isWanted(generation, shown))
            select(std::monostate{});
    } else {
        m_removal->setError(error);
        // The sidebar's size of the application counts only what is left.
        m_appList->publish(outcome.scan.footprint(), m_appList->beginScan(app.bundleID));
        // Moved items gone, failed ones still there with their marks.
        if (isWanted(generation, shown))
            m_selection->setScan(std::move(outcome.scan));
    }
    m_removal->setIsRemoving(false);
}

// MARK: - Put back

QCoro::Task<> AppState::loadRemovalRecords() {
    auto reading = onPool(*m_pools, Priority::standard, this, [locations = m_locations] {
        return RemovalJournal(locations).records();
    });
    RemovalJournal::Listing listing = co_await reading;
    m_putBack->setRecords(std::move(listing.records));
}

QCoro::Task<> AppState::putBack(std::string recordID) {
    // A second press would find the items the first one is moving gone.
    if (m_putBack->isPuttingBack())
        co_return;
    m_putBack->setIsPuttingBack(true);
    // The record is read again from the journal: the one shown may be an
    // older reading, and only the journal's copy is the removal's word.
    auto puttingBack = onPool(
        *m_pools, Priority::standard, this,
        [id = std::move(recordID), locations = m_locations]() -> std::optional<PutBackOutcome> {
            std::vector<RemovalJournal::Problem> problems;
            const auto record = RemovalJournal(locations).find(id, problems);
            if (!record || record->id != id)
                return std::nullopt;
            return PutBack::putBack(*record, locations, false);
        });
    const std::optional<PutBackOutcome> outcome = co_await puttingBack;
    if (!outcome) {
        m_removal->setError(tr("This removal is no longer recorded, so nothing was put back."));
    } else {
        co_await followPutBack(*outcome);
    }
    m_putBack->setIsPuttingBack(false);
    if (outcome)
        m_putBack->setOutcome(outcome);
}

QCoro::Task<> AppState::followPutBack(const PutBackOutcome& outcome) {
    const std::optional<RemovalRecord>& last = m_putBack->lastRecord();
    if (last && last->id == outcome.recordID) {
        m_putBack->setLastRecord(std::nullopt);
        m_removal->setLastNote(std::nullopt);
    }
    if (outcome.putBackCount() > 0) {
        // A bundle back in its folder is an application to list again; the
        // leftovers back are the selection's to show.
        co_await loadApps();
        if (!std::holds_alternative<std::monostate>(m_selection->selection()))
            scanSelectedApp();
    }
    if (m_putBack->records())
        co_await loadRemovalRecords();
}

} // namespace dustwick
