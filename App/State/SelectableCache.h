// SPDX-License-Identifier: MIT
#pragma once

#include "Model/DevCacheStatus.h"

#include <string>

namespace dustwick {

// A developer cache with its check mark in the caches screen's list.
struct SelectableCache {
    DevCacheStatus status;
    bool isSelected = false;

    // The identity of the row: the catalogue entry's key.
    const std::string& id() const { return status.location.id; }

    friend bool operator==(const SelectableCache&, const SelectableCache&) = default;
};

} // namespace dustwick
