// SPDX-License-Identifier: MIT
#pragma once

#include "Model/Findings.h"
#include "Model/InstalledApp.h"
#include "Platform/Locations.h"

#include <vector>

namespace dustwick::cli {

// The application list of the sidebar: AppInventory::discoverApps() with the
// default folders of `locations`, Apple's own applications dropped, the
// inventory's order kept, and the folders it could not list.
Findings<InstalledApp> listedApps(const Locations& locations);

} // namespace dustwick::cli
