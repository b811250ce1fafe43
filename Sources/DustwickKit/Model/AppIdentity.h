// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dustwick {

// What the matcher needs to know about one application. Built field by field;
// nothing is normalised.
struct AppIdentity {
    std::string bundleID;              // as the bundle declares it, case kept
    std::string name;                  // the display name
    std::vector<std::string> altNames; // further names, possibly empty

    // `name` followed by `altNames`, duplicates kept.
    std::vector<std::string> allNames() const;

    friend bool operator==(const AppIdentity&, const AppIdentity&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::AppIdentity> {
    std::size_t operator()(const dustwick::AppIdentity& identity) const noexcept;
};
