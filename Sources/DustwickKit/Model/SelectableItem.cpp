// SPDX-License-Identifier: MIT
#include "Model/SelectableItem.h"

#include "Model/Hashing.h"

// Hashes the leftover and then its check mark, the fields operator== compares, so equal rows hash
// alike.
std::size_t std::hash<dustwick::SelectableItem>::operator()(
    const dustwick::SelectableItem& item) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, item.item);
    dustwick::hashCombine(seed, item.isSelected);
    return seed;
}
