// SPDX-License-Identifier: MIT
#include "CLI/TargetScan.h"

#include "CLI/ArgumentPath.h"
#include "CLI/CommandScanOptions.h"
#include "CLI/Diagnostics.h"
#include "CLI/ListedApps.h"
#include "Inventory/AppInventory.h"
#include "Inventory/Homebrew.h"
#include "Platform/FilePath.h"
#include "Scan/AppFootprint.h"
#include "Scan/Installation.h"
#include "Scan/LeftoverScanner.h"

#include <algorithm>
#include <string_view>

namespace dustwick::cli::TargetScan {

namespace {

// Whether `target` is written as a path: "." or "..", or starting with "/",
// "./" or "../". An identifier may hold any text, "/" and ".." included, so
// such a target is never looked up as one: `scan ..` must not pick an
// application that calls itself "..".
bool isWrittenAsPath(std::string_view target) {
    return target == "." || target == ".." || target.starts_with('/') || target.starts_with("./") ||
           target.starts_with("../");
}

std::string unknownTarget(const std::string& target) {
    return Diagnostics::quoted(target) +
           " is neither the bundle identifier of a listed application nor an application bundle";
}

// The bundle at the path `target`, resolved once: the scan reads it and the
// removal moves it by the path found here.
tl::expected<InstalledApp, std::string> bundleAt(const std::string& target) {
    if (target.empty())
        return tl::unexpected(unknownTarget(target));
    const auto path = ArgumentPath::resolved(target);
    if (!path)
        return tl::unexpected(Diagnostics::quoted(target) + ": " + path.error());
    // Only an ".app" is an application, as in the application list and for a
    // bundle dropped on the window: any folder may hold an Info.plist.
    if (FilePath::pathExtension(*path) != "app")
        return tl::unexpected(unknownTarget(target));
    auto app = AppInventory::readBundle(*path);
    if (!app)
        return tl::unexpected(unknownTarget(target));
    return std::move(*app);
}

tl::expected<InstalledApp, std::string> findTarget(const std::string& target,
                                                   const std::vector<InstalledApp>& apps) {
    if (isWrittenAsPath(target))
        return bundleAt(target);
    const auto listed = std::find_if(
        apps.begin(), apps.end(), [&](const InstalledApp& app) { return app.bundleID == target; });
    if (listed != apps.end())
        return *listed;
    return bundleAt(target);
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
        return tl::unexpected(app.error());
    progress.setLabel("Scanning the Library folders for " + app->name + "…");
    const auto footprint = footprintOf(*app, std::move(apps), locations, rules);
    const auto token =
        Homebrew::caskToken(FilePath::lastPathComponent(app->bundleURL),
                            Homebrew::installedCasks(Homebrew::caskroomRoots(locations)));
    return ScanResult::make(*app, footprint, false, token);
}

} // namespace dustwick::cli::TargetScan
