// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace dustwick {

// One entry of the catalogue of developer-tool caches: a folder in the home
// folder that its tool downloads again or rebuilds when needed.
struct DevCacheLocation {
    std::string id;            // a stable short key, the identity in lists
    std::string name;          // the title shown to the user
    std::string detail;        // what the cache holds and what happens after removal
    std::filesystem::path url; // the cache folder: the home folder and the entry's path

    friend bool operator==(const DevCacheLocation&, const DevCacheLocation&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::DevCacheLocation> {
    std::size_t operator()(const dustwick::DevCacheLocation& location) const noexcept;
};
