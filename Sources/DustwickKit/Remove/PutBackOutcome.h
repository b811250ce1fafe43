// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/PutBackItem.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace dustwick {

// What putting back one removal did (`PutBack::putBack`). A plain value.
struct PutBackOutcome {
    std::string recordID;
    bool dryRun = false;
    // One per item of the record, in the record's order.
    std::vector<PutBackItem> items;
    // The launch agents whose files are back (or would be) but stay
    // unloaded until the user logs in again, in the items' order.
    std::vector<std::string> agentsNotReloaded;

    // The number of items back, or that a dry run found could be.
    [[nodiscard]] std::size_t putBackCount() const {
        return static_cast<std::size_t>(std::count_if(
            items.begin(), items.end(), [](const PutBackItem& item) { return item.isPutBack(); }));
    }
    // Whether every item is back (or could be).
    [[nodiscard]] bool isComplete() const { return putBackCount() == items.size(); }

    friend bool operator==(const PutBackOutcome&, const PutBackOutcome&) = default;
};

} // namespace dustwick
