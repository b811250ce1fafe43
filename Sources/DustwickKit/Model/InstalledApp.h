// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustwick {

// One application bundle found on disk.
struct InstalledApp {
    std::string bundleID;
    std::string name;
    std::vector<std::string> altNames; // sorted, no duplicates, none equal to `name`
    std::filesystem::path bundleURL;   // the ".app" folder
    std::optional<std::string> version;

    // The identity of the app in lists and selections.
    const std::string& id() const { return bundleID; }
    AppIdentity identity() const { return {bundleID, name, altNames}; }
    // Apple's own applications: `isAppleIdentifier(bundleID)`.
    bool isAppleApp() const { return isAppleIdentifier(bundleID); }

    // Apple's namespace of identifiers: "com.apple" and everything under it.
    static constexpr std::string_view appleIdentifier = "com.apple";
    // Whether `identifier` is `appleIdentifier` or starts with it and a full
    // stop ("com.apple.Safari"); case-sensitive, so "Com.Apple.x" and
    // "com.applesauce" are not Apple's.
    static bool isAppleIdentifier(std::string_view identifier);

    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::InstalledApp> {
    std::size_t operator()(const dustwick::InstalledApp& app) const noexcept;
};
