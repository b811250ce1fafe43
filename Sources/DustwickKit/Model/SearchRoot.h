// SPDX-License-Identifier: MIT
#pragma once

#include "Model/Hashing.h"
#include "Model/LeftoverKind.h"

#include <filesystem>

namespace dustwick {

// One folder the leftover scanner lists, with the kind given to what it
// finds there.
struct SearchRoot {
    LeftoverKind kind = LeftoverKind::applicationSupport;
    std::filesystem::path url;

    friend bool operator==(const SearchRoot&, const SearchRoot&) = default;
};

} // namespace dustwick

template <>
struct std::hash<dustwick::SearchRoot> {
    std::size_t operator()(const dustwick::SearchRoot& root) const noexcept {
        std::size_t seed = 0;
        dustwick::hashCombine(seed, root.kind);
        dustwick::hashCombine(seed, root.url);
        return seed;
    }
};
