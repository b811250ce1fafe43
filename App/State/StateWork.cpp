// SPDX-License-Identifier: MIT
#include "App/State/StateWork.h"

#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Platform/PathOrder.h"
#include "Scan/DevCaches.h"
#include "Scan/OrphanScanner.h"

#include <algorithm>
#include <utility>

namespace dustwick::StateWork {

std::vector<InstalledApp> installedApps(const Locations& locations) {
    // Asked without a stop token, the search always answers; an answer of
    // `Stopped` would be a list of nothing.
    auto found = AppInventory::discoverApps(AppInventory::defaultDirectories(locations));
    if (!found)
        return {};
    std::vector<InstalledApp> apps = std::move(found->items);
    // std::erase_if keeps the remaining applications in the inventory's order.
    std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
    return apps;
}

std::shared_ptr<const Installation> installation(const Locations& locations,
                                                 std::vector<InstalledApp> apps) {
    // Gathered once and held as const behind a shared pointer, so several holders read the same
    // installation.
    return std::make_shared<const Installation>(Installation::gather(locations, std::move(apps)));
}

std::unordered_map<std::string, BundleMeasurement>
bundleSizes(const std::vector<InstalledApp>& apps, const std::stop_token& stop) {
    std::unordered_map<std::string, BundleMeasurement> sizes;
    for (const InstalledApp& app : apps) {
        auto measurement = BundleMeasurement::take(app, {.stop = stop});
        // A measurement that answers nothing ends the loop, so the map keeps only what came
        // before: with three applications and a stop during the second, only the first is in it.
        if (!measurement)
            break;
        // emplace keeps the first measurement when two applications share a bundle identifier.
        sizes.emplace(app.bundleID, std::move(*measurement));
    }
    return sizes;
}

tl::expected<AppFootprint, Stopped>
sweptFootprint(const InstalledApp& app, const Installation& installation,
               const LeftoverScanner& scanner, ListingCache& listings,
               const std::optional<BundleMeasurement>& bundle, const std::stop_token& stop) {
    // No earlier measurement is passed as a null pointer.
    return AppFootprint::scan(app, installation, scanner, {.stop = stop, .listings = &listings},
                              bundle ? &*bundle : nullptr);
}

tl::expected<AppScan, Stopped> scanApp(const InstalledApp& app, const Installation& installation,
                                       const Locations& locations,
                                       RunningApplicationsSource& running,
                                       const std::stop_token& stop) {
    // Unlike sweptFootprint, no listing cache is given, so the folders are listed afresh for this
    // one application.
    auto footprint = AppFootprint::scan(app, installation,
                                        LeftoverScanner::forCurrentUser(locations), {.stop = stop});
    if (!footprint)
        return tl::unexpected(footprint.error());
    // Looked up only once the footprint succeeded; the stop token is not consulted here.
    std::optional<std::string> caskToken =
        Homebrew::caskToken(app.bundleURL.filename().string(),
                            Homebrew::installedCasks(Homebrew::caskroomRoots(locations)));
    // The running applications are read last, as they stand when the scan ends.
    return AppScan{std::move(*footprint), std::move(caskToken), running.bundleIdentifiers()};
}

bool isListed(const LeftoverItem& orphan) {
    // Unknown size is listed; 999,999 bytes is not; 1,000,000 bytes is.
    return !orphan.sizeBytes || *orphan.sizeBytes >= listedOrphanMinimumSize;
}

tl::expected<Findings<LeftoverItem>, Stopped> listedOrphans(const Locations& locations,
                                                            const std::stop_token& stop) {
    auto claimants = AppInventory::orphanClaimants(locations, stop);
    // A stop while finding claimants ends the search before any orphan is scanned.
    if (!claimants)
        return tl::unexpected(claimants.error());
    auto found =
        OrphanScanner::forCurrentUser(locations).scan(claimants->items, true, {.stop = stop});
    if (!found)
        return tl::unexpected(found.error());
    // The size filter runs only after the scan, so a dropped orphan's unreadable locations still
    // count.
    std::erase_if(found->items, [](const LeftoverItem& orphan) { return !isListed(orphan); });
    // The claimants' unreadable folders count too: an application that could
    // not be read cannot claim its leftovers, so they might be listed wrongly.
    std::vector<std::filesystem::path> unreadable = std::move(claimants->unreadableURLs);
    unreadable.insert(unreadable.end(), found->unreadableURLs.begin(), found->unreadableURLs.end());
    // The two lists merged: a folder reported by both the claimants' search and the orphan scan
    // appears once.
    found->unreadableURLs = PathOrder::sortedUnique(std::move(unreadable));
    return found;
}

tl::expected<Findings<DevCacheStatus>, Stopped> presentCaches(const std::filesystem::path& home,
                                                              const std::stop_token& stop) {
    return DevCaches::present(home, true, {.stop = stop});
}

std::vector<DevCacheStatus> largestFirst(std::vector<DevCacheStatus> caches) {
    std::stable_sort(caches.begin(), caches.end(),
                     [](const DevCacheStatus& a, const DevCacheStatus& b) {
                         // An unknown size counts 0: sizes {unknown, 5, 5} sort as 5, 5, unknown,
                         // the two 5s keeping their order.
                         return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
                     });
    return caches;
}

std::string failureLine(std::string_view name, const TrashFailure& failure) {
    // For a name "Foo" this gives "Foo: " followed by the failure's description.
    return std::string(name) + ": " + Trasher::localizedDescription(failure);
}

} // namespace dustwick::StateWork
