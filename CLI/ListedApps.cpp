// SPDX-License-Identifier: MIT
#include "CLI/ListedApps.h"

#include "Inventory/AppInventory.h"

namespace dustwick::cli {

Findings<InstalledApp> listedApps(const Locations& locations) {
    // Never stopped: no stop token.
    auto apps = AppInventory::discoverApps(AppInventory::defaultDirectories(locations)).value();
    std::erase_if(apps.items, [](const InstalledApp& app) { return app.isAppleApp(); });
    return apps;
}

} // namespace dustwick::cli
