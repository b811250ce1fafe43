// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dustwick {

// A hash of strings that a set can be asked with a string_view, without
// building a string for each lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// A set of strings looked up by view: the scanners' indexes of names and
// identifiers, asked once or more per directory entry.
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

} // namespace dustwick
