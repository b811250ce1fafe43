// SPDX-License-Identifier: MIT
#include "App/State/StateWork.h"

#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Scan/DevCaches.h"
#include "Scan/OrphanScanner.h"

#include <algorithm>
#include <utility>

namespace dustwick::StateWork {

std::vector<InstalledApp> installedApps(const Locations& locations) {
    // Not stoppable: without a stop token the search always answers.
    std::vector<InstalledApp> apps =
        AppInventory::discoverApps(AppInventory::defaultDirectories(locations))->items;
    std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
    return apps;
}

std::shared_ptr<const Installation> installation(const Locations& locations,
                                                 std::vector<InstalledApp> apps) {
    return std::make_shared<const Installation>(Installation::gather(locations, std::move(apps)));
}

std::unordered_map<std::string, BundleMeasurement>
bundleSizes(const std::vector<InstalledApp>& apps, const std::stop_token& stop) {
    std::unordered_map<std::string, BundleMeasurement> sizes;
    for (const InstalledApp& app : apps) {
        auto measurement = BundleMeasurement::take(app, {.stop = stop});
        if (!measurement)
            break;
        sizes.emplace(app.bundleID, std::move(*measurement));
    }
    return sizes;
}

tl::expected<AppFootprint, Stopped>
sweptFootprint(const InstalledApp& app, const Installation& installation,
               const LeftoverScanner& scanner, ListingCache& listings,
               const std::optional<BundleMeasurement>& bundle, const std::stop_token& stop) {
    return AppFootprint::scan(app, installation, scanner, {.stop = stop, .listings = &listings},
                              bundle ? &*bundle : nullptr);
}

AppScan scanApp(const InstalledApp& app, const Installation& installation,
                const Locations& locations, RunningApplicationsSource& running) {
    // Not stoppable: without a stop token the scan always answers.
    AppFootprint footprint =
        *AppFootprint::scan(app, installation, LeftoverScanner::forCurrentUser(locations));
    std::optional<std::string> caskToken =
        Homebrew::caskToken(app.bundleURL.filename().string(),
                            Homebrew::installedCasks(Homebrew::caskroomRoots(locations)));
    return {std::move(footprint), std::move(caskToken), running.bundleIdentifiers()};
}

bool isListed(const LeftoverItem& orphan) {
    return !orphan.sizeBytes || *orphan.sizeBytes >= listedOrphanMinimumSize;
}

std::vector<LeftoverItem> listedOrphans(const Locations& locations) {
    // Neither search is stoppable without a stop token: both always answer.
    const auto claimants = AppInventory::orphanClaimants(locations);
    std::vector<LeftoverItem> orphans =
        OrphanScanner::forCurrentUser(locations).scan(claimants->items, true)->items;
    std::erase_if(orphans, [](const LeftoverItem& orphan) { return !isListed(orphan); });
    return orphans;
}

std::vector<DevCacheStatus> presentCaches(const std::filesystem::path& home) {
    return DevCaches::present(home, true)->items;
}

std::vector<DevCacheStatus> largestFirst(std::vector<DevCacheStatus> caches) {
    std::stable_sort(caches.begin(), caches.end(),
                     [](const DevCacheStatus& a, const DevCacheStatus& b) {
                         return a.sizeBytes.value_or(0) > b.sizeBytes.value_or(0);
                     });
    return caches;
}

std::string failureLine(std::string_view name, const TrashFailure& failure) {
    return std::string(name) + ": " + Trasher::localizedDescription(failure);
}

} // namespace dustwick::StateWork
