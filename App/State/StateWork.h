// SPDX-License-Identifier: MIT
#pragma once

#include "App/State/RunningApplicationsSource.h"
#include "Model/AppIdentity.h"
#include "Model/DevCacheStatus.h"
#include "Model/Findings.h"
#include "Model/InstalledApp.h"
#include "Model/LeftoverItem.h"
#include "Platform/Locations.h"
#include "Platform/Stopped.h"
#include "Remove/Trasher.h"
#include "Scan/AppFootprint.h"
#include "Scan/BundleMeasurement.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"
#include "Scan/ListingCache.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The work the application state hands to its pools, and the small rules it
// applies to the results. Each function takes what it needs as arguments and
// answers a value, so that it may run on any thread; none knows the state.
namespace dustwick::StateWork {

// An orphan is listed when its size is unknown or at least this many bytes.
inline constexpr std::int64_t listedOrphanMinimumSize = 1'000'000;

// The applications of the default folders of `locations`, Apple's own left
// out, in the inventory's name order.
[[nodiscard]] std::vector<InstalledApp> installedApps(const Locations& locations);

// What the extended matching weighs the footprints of `apps` (the
// application list) against on the Mac of `locations`
// (`Installation::gather`); costly, so gathered once per list and shared.
[[nodiscard]] std::shared_ptr<const Installation> installation(const Locations& locations,
                                                               std::vector<InstalledApp> apps);

// Each application's bundle measured (`BundleMeasurement::take`), by bundle
// identifier. Stops early when `stop` is requested: the answer is then
// incomplete.
[[nodiscard]] std::unordered_map<std::string, BundleMeasurement>
bundleSizes(const std::vector<InstalledApp>& apps, const std::stop_token& stop);

// The full footprint of `app` for the size sweep, the extended matching's
// items included: its folders listed through `listings`, which the sweep
// keeps for all its applications, its bundle measured again only when
// `bundle` (its measurement earlier in the sweep, if any) no longer stands;
// `Stopped` when `stop` is requested first.
[[nodiscard]] tl::expected<AppFootprint, Stopped>
sweptFootprint(const InstalledApp& app, const Installation& installation,
               const LeftoverScanner& scanner, ListingCache& listings,
               const std::optional<BundleMeasurement>& bundle, const std::stop_token& stop);

// What the scan of a selected application finds off the UI thread.
struct AppScan {
    AppFootprint footprint;
    std::optional<std::string> caskToken;
    std::unordered_set<std::string> runningBundleIDs;
};

// `app`'s footprint with the extended matching over `installation` (the
// scanner of `locations`' user), its Homebrew cask token (by the bundle's
// file name, in the Caskrooms of `locations`) and the applications running
// now; `Stopped` when `stop` is requested first.
[[nodiscard]] tl::expected<AppScan, Stopped>
scanApp(const InstalledApp& app, const Installation& installation, const Locations& locations,
        RunningApplicationsSource& running, const std::stop_token& stop = {});

// Whether the orphans screen lists `orphan`: its size is unknown or at least
// `listedOrphanMinimumSize`.
[[nodiscard]] bool isListed(const LeftoverItem& orphan);

// The orphans of `locations`' user that the screen lists (`isListed`), sizes
// computed, largest first, with every location the search for them or for
// their claimants could not read (sorted, without duplicates); `Stopped`
// when `stop` is requested first.
[[nodiscard]] tl::expected<Findings<LeftoverItem>, Stopped>
listedOrphans(const Locations& locations, const std::stop_token& stop = {});

// The developer caches present in `home`, sizes computed, in catalogue order,
// with the locations that could not be read; `Stopped` when `stop` is
// requested first.
[[nodiscard]] tl::expected<Findings<DevCacheStatus>, Stopped>
presentCaches(const std::filesystem::path& home, const std::stop_token& stop = {});

// `caches` stably sorted largest first, an unknown size counting 0.
[[nodiscard]] std::vector<DevCacheStatus> largestFirst(std::vector<DevCacheStatus> caches);

// The line that reports a failed move of the item called `name`: the name,
// ": " and the failure's description.
[[nodiscard]] std::string failureLine(std::string_view name, const TrashFailure& failure);

} // namespace dustwick::StateWork
