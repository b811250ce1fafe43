// SPDX-License-Identifier: MIT
#pragma once

#include "Model/AppIdentity.h"

#include <filesystem>
#include <optional>
#include <string>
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
    // Apple's own applications: the identifier starts with "com.apple."
    // (case-sensitive, full stop included).
    bool isAppleApp() const { return bundleID.starts_with("com.apple."); }

    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::InstalledApp> {
    std::size_t operator()(const dustwick::InstalledApp& app) const noexcept;
};
