// SPDX-License-Identifier: MIT
#include "Model/LaunchAgentInfo.h"

#include "Model/Hashing.h"

// Hashes the two fields operator== compares, label then isLoaded, so equal infos always hash
// alike.
std::size_t std::hash<dustwick::LaunchAgentInfo>::operator()(
    const dustwick::LaunchAgentInfo& info) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, info.label);
    dustwick::hashCombine(seed, info.isLoaded);
    return seed;
}
