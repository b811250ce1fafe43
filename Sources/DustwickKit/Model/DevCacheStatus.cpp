// SPDX-License-Identifier: MIT
#include "Model/DevCacheStatus.h"

#include "Model/Hashing.h"

std::size_t std::hash<dustwick::DevCacheStatus>::operator()(
    const dustwick::DevCacheStatus& status) const noexcept {
    std::size_t seed = 0;
    // The location goes through `std::hash<DevCacheLocation>` and an absent size through the
    // optional hash, keeping the hash consistent with `operator==`.
    dustwick::hashCombine(seed, status.location);
    dustwick::hashCombine(seed, status.sizeBytes);
    return seed;
}
