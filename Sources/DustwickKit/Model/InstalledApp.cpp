// SPDX-License-Identifier: MIT
#include "Model/InstalledApp.h"

#include "Model/Hashing.h"

std::size_t
std::hash<dustwick::InstalledApp>::operator()(const dustwick::InstalledApp& app) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, app.bundleID);
    dustwick::hashCombine(seed, app.name);
    dustwick::hashCombineRange(seed, app.altNames);
    dustwick::hashCombine(seed, app.bundleURL);
    dustwick::hashCombine(seed, app.version);
    return seed;
}
