// SPDX-License-Identifier: MIT
#pragma once

#include "Model/DevCacheLocation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dustwick {

// A catalogue entry found on disk, with its size when it was measured.
struct DevCacheStatus {
    DevCacheLocation location;
    std::optional<std::int64_t> sizeBytes; // allocated bytes; absent when not measured

    // The identity of the entry in lists: the location's key.
    const std::string& id() const { return location.id; }

    friend bool operator==(const DevCacheStatus&, const DevCacheStatus&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::DevCacheStatus> {
    std::size_t operator()(const dustwick::DevCacheStatus& status) const noexcept;
};
