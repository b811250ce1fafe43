// SPDX-License-Identifier: MIT
#include "Model/CaskInstall.h"

#include "Model/Hashing.h"

std::size_t
std::hash<dustwick::CaskInstall>::operator()(const dustwick::CaskInstall& cask) const noexcept {
    // The token is mixed in, then the names with their count first, matching the two fields that
    // `operator==` compares.
    std::size_t seed = 0;
    dustwick::hashCombine(seed, cask.token);
    dustwick::hashCombineRange(seed, cask.appNames);
    return seed;
}
