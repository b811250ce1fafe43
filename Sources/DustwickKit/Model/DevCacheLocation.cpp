// SPDX-License-Identifier: MIT
#include "Model/DevCacheLocation.h"

#include "Model/Hashing.h"

std::size_t std::hash<dustwick::DevCacheLocation>::operator()(
    const dustwick::DevCacheLocation& location) const noexcept {
    // All four fields compared by `operator==` are mixed in, so two entries with the same `id` but
    // different paths still hash differently.
    std::size_t seed = 0;
    dustwick::hashCombine(seed, location.id);
    dustwick::hashCombine(seed, location.name);
    dustwick::hashCombine(seed, location.detail);
    dustwick::hashCombine(seed, location.url);
    return seed;
}
