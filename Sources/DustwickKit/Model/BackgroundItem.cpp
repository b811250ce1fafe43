// SPDX-License-Identifier: MIT
#include "Model/BackgroundItem.h"

#include "Model/Hashing.h"

// Every field that the defaulted `operator==` compares is mixed in, in declaration order, so equal
// items hash alike. Optional fields go through `std::hash` for `std::optional`.
std::size_t std::hash<dustwick::BackgroundItem>::operator()(
    const dustwick::BackgroundItem& item) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, item.identifier);
    dustwick::hashCombine(seed, item.name);
    dustwick::hashCombine(seed, item.developer);
    dustwick::hashCombine(seed, item.kind);
    dustwick::hashCombine(seed, item.isEnabled);
    dustwick::hashCombine(seed, item.url);
    dustwick::hashCombine(seed, item.parentIdentifier);
    return seed;
}
