// SPDX-License-Identifier: MIT
#include "Model/LeftoverItem.h"

#include "Model/Hashing.h"

// Folds in every field operator== compares, in declaration order, so equal items hash alike; the
// optional size, agent and rule go in whether present or absent.
std::size_t
std::hash<dustwick::LeftoverItem>::operator()(const dustwick::LeftoverItem& item) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, item.url);
    dustwick::hashCombine(seed, item.kind);
    dustwick::hashCombine(seed, item.confidence);
    dustwick::hashCombine(seed, item.sizeBytes);
    dustwick::hashCombine(seed, item.launchAgent);
    dustwick::hashCombine(seed, item.rule);
    return seed;
}
