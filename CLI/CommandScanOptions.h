// SPDX-License-Identifier: MIT
#pragma once

#include "Scan/ScanOptions.h"

#include <thread>

namespace dustwick::cli {

// How the commands run the engine's scans: one at a time, never stopped, so
// each may use every core.
inline ScanOptions commandScanOptions() {
    return {.threads = std::thread::hardware_concurrency()};
}

} // namespace dustwick::cli
