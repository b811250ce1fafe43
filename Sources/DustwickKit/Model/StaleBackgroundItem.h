// SPDX-License-Identifier: MIT
#pragma once

#include "Model/BackgroundItem.h"
#include "Model/StaleReason.h"

#include <functional>
#include <string>

namespace dustwick {

// A background item whose program is gone, and why.
struct StaleBackgroundItem {
    BackgroundItem item;
    StaleReason reason = StaleReason::appMissing;

    // The identity of the entry in lists: the item's.
    const std::string& id() const { return item.id(); }

    friend bool operator==(const StaleBackgroundItem&, const StaleBackgroundItem&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::StaleBackgroundItem> {
    std::size_t operator()(const dustwick::StaleBackgroundItem& stale) const noexcept;
};
