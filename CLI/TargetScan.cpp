// SPDX-License-Identifier: MIT
#include "CLI/TargetScan.h"

#include "CLI/CommandScanOptions.h"
#include "CLI/Diagnostics.h"
#include "CLI/ListedApps.h"
#include "CLI/PathDisplay.h"
#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Platform/FilePath.h"
#include "Scan/AppFootprint.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace dustwick::cli::TargetScan {

namespace {

namespace fs = std::filesystem;

// Whether `target` is written as a path: "." or "..", or starting with "/",
// "./" or "../". An identifier may hold any text, "/" and ".." included, so
// such a target is never looked up as one: `scan ..` must not pick an
// application that calls itself "..".
bool isWrittenAsPath(std::string_view target) {
    return target == "." || target == ".." || target.starts_with('/') || target.starts_with("./") ||
           target.starts_with("../");
}

std::optional<InstalledApp> findTarget(const std::string& target,
                                       const std::vector<InstalledApp>& apps) {
    if (isWrittenAsPath(target))
        return AppInventory::readBundle(PathDisplay::plain(fs::absolute(target)));
    const auto listed = std::find_if(
        apps.begin(), apps.end(), [&](const InstalledApp& app) { return app.bundleID == target; });
    if (listed != apps.end())
        return *listed;
    if (target.empty())
        return std::nullopt;
    return AppInventory::readBundle(PathDisplay::plain(fs::absolute(target)));
}

// The footprint of `app` among the listed `apps`, which may not hold it.
AppFootprint footprintOf(const InstalledApp& app, std::vector<InstalledApp> apps,
                         const Locations& locations, MatchingRules rules) {
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    // Never stopped: no stop token.
    if (rules == MatchingRules::extended) {
        // The extended pass counts a bundle named by its path as listed
        // without it being added.
        return AppFootprint::scan(app, Installation::gather(locations, std::move(apps)), scanner,
                                  commandScanOptions())
            .value();
    }
    std::vector<AppIdentity> installed;
    for (const auto& listed : apps)
        installed.push_back(listed.identity());
    const bool isListed = std::any_of(apps.begin(), apps.end(), [&](const InstalledApp& listed) {
        return listed.bundleID == app.bundleID;
    });
    if (!isListed)
        installed.push_back(app.identity());
    return AppFootprint::scan(app, installed, scanner, commandScanOptions()).value();
}

} // namespace

tl::expected<ScanResult, std::string> scan(const std::string& target, const Locations& locations,
                                           MatchingRules rules, ProgressIndicator& progress) {
    auto apps = listedApps(locations).items;
    const auto app = findTarget(target, apps);
    if (!app)
        return tl::unexpected(Diagnostics::quoted(target) +
                              " is neither the bundle identifier of a listed application nor an "
                              "application bundle");
    progress.setLabel("Scanning the Library folders for " + app->name + "…");
    const auto footprint = footprintOf(*app, std::move(apps), locations, rules);
    const auto token =
        Homebrew::caskToken(FilePath::lastPathComponent(app->bundleURL),
                            Homebrew::installedCasks(Homebrew::caskroomRoots(locations)));
    return ScanResult::make(*app, footprint, false, token);
}

} // namespace dustwick::cli::TargetScan
