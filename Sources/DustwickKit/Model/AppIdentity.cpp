// SPDX-License-Identifier: MIT
#include "Model/AppIdentity.h"

#include "Model/Hashing.h"

namespace dustwick {

std::vector<std::string> AppIdentity::allNames() const {
    std::vector<std::string> names;
    // Reserving the exact final size lets the insert below proceed without reallocating.
    names.reserve(1 + altNames.size());
    names.push_back(name);
    names.insert(names.end(), altNames.begin(), altNames.end());
    return names;
}

} // namespace dustwick

// The hash mixes the same three fields that `operator==` compares, in order, so equal identities
// always hash alike. The range helper mixes in the count first.
std::size_t
std::hash<dustwick::AppIdentity>::operator()(const dustwick::AppIdentity& identity) const noexcept {
    std::size_t seed = 0;
    dustwick::hashCombine(seed, identity.bundleID);
    dustwick::hashCombine(seed, identity.name);
    dustwick::hashCombineRange(seed, identity.altNames);
    return seed;
}
