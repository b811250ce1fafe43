// SPDX-License-Identifier: MIT
#pragma once

#include "Model/Findings.h"
#include "Model/InstalledApp.h"

#include <vector>

namespace dustwick::cli {

// The application list of the sidebar: AppInventory::discoverApps() with the
// default folders, Apple's own applications dropped, the inventory's order
// kept, and the folders it could not list.
Findings<InstalledApp> listedApps();

} // namespace dustwick::cli
