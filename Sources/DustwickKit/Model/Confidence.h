// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>

namespace dustwick {

// How sure a leftover match is. Ordered by raw value, so the built-in
// comparisons of the enumeration give low < medium < high < certain.
enum class Confidence : int {
    low = 0,     // possibly related; left for the user to decide
    medium = 1,  // matched by the application's name
    high = 2,    // keyed by the bundle identifier followed by a helper word
    certain = 3, // keyed by the bundle identifier itself
};

inline constexpr std::array<Confidence, 4> allConfidences{Confidence::low, Confidence::medium,
                                                          Confidence::high, Confidence::certain};

// The case with that raw value; nothing for any other integer.
std::optional<Confidence> confidenceFromRawValue(int rawValue);

constexpr int rawValue(Confidence confidence) {
    return static_cast<int>(confidence);
}

} // namespace dustwick
