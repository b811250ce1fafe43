// SPDX-License-Identifier: MIT
#pragma once

#include "Model/Hashing.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace dustwick {

// What a search of the disk found, and where it could not look, so that a
// screen can tell "nothing found" from "no access". The operation that makes
// it says in which order `items` come; `unreadableURLs` holds every location
// that could not be read, or measured completely, each once, sorted as
// `PathOrder::sortedUnique` sorts (as `AppFootprint::unreadableURLs`). A
// location that does not exist is never among them: it is simply empty.
template <class Item>
struct Findings {
    std::vector<Item> items;
    std::vector<std::filesystem::path> unreadableURLs;

    friend bool operator==(const Findings&, const Findings&) = default;
};

} // namespace dustwick

template <class Item>
struct std::hash<dustwick::Findings<Item>> {
    std::size_t operator()(const dustwick::Findings<Item>& findings) const noexcept {
        std::size_t seed = 0;
        dustwick::hashCombineRange(seed, findings.items);
        dustwick::hashCombineRange(seed, findings.unreadableURLs);
        return seed;
    }
};
