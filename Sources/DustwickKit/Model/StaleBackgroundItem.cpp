// SPDX-License-Identifier: MIT
#include "Model/StaleBackgroundItem.h"

#include "Model/Hashing.h"

// Hashes the item and the reason, matching operator==, although id() looks only at the item.
std::size_t std::hash<dustwick::StaleBackgroundItem>::operator()(
    const dustwick::StaleBackgroundItem& stale) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, stale.item);
    dustwick::hashCombine(seed, stale.reason);
    return seed;
}
