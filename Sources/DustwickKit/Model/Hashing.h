// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

namespace dustwick {

// Mixes the hash of `value` into `seed` (the boost::hash_combine recipe), so
// that records can hash all their fields in order.
template <class T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class Range>
void hashCombineRange(std::size_t& seed, const Range& range) {
    hashCombine(seed, range.size());
    for (const auto& element : range)
        hashCombine(seed, element);
}

} // namespace dustwick
