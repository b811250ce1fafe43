// SPDX-License-Identifier: MIT
#include "Scan/ExtendedScan.h"

namespace dustwick::ExtendedScan {

tl::expected<std::vector<LeftoverItem>, Stopped>
addedItems(const InstalledApp&, const Installation&, const LeftoverScanner&,
           const std::vector<LeftoverItem>&, bool, const ErrorHandler&, const ScanOptions&) {
    return std::vector<LeftoverItem>{}; // the passes come next
}

} // namespace dustwick::ExtendedScan
