// SPDX-License-Identifier: MIT
#include "Model/InstalledApp.h"

#include "Model/Hashing.h"

namespace dustwick {

bool InstalledApp::isAppleIdentifier(std::string_view identifier) {
    // "com.apple" alone is Apple's as well: every identifier under it would
    // be keyed by it, and an application claiming it would claim Apple's
    // files.
    return identifier.starts_with(appleIdentifier) &&
           (identifier.size() == appleIdentifier.size() ||
            identifier[appleIdentifier.size()] == '.');
}

} // namespace dustwick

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
