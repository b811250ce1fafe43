// SPDX-License-Identifier: MIT
#include "CLI/ListedApps.h"

#include "Inventory/AppInventory.h"

namespace dustwick::cli {

std::vector<InstalledApp> listedApps(const Locations& locations) {
    auto apps = AppInventory::discoverApps(AppInventory::defaultDirectories(locations));
    std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
    return apps;
}

} // namespace dustwick::cli
