// SPDX-License-Identifier: MIT
#include "CLI/ListedApps.h"

#include "Inventory/AppInventory.h"

namespace dustwick::cli {

std::vector<InstalledApp> listedApps() {
    auto apps = AppInventory::discoverApps();
    std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
    return apps;
}

} // namespace dustwick::cli
