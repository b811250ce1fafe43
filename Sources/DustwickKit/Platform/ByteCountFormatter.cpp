// SPDX-License-Identifier: MIT
#include "Platform/ByteCountFormatter.h"

#include <array>
#include <string_view>

namespace dustwick::ByteCountFormatter {
namespace {

constexpr std::array<std::string_view, 7> unitNames{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

// Fraction digits the adaptive style keeps per unit: none for bytes and KB,
// one for MB, two from GB on.
constexpr int fractionDigits(std::size_t unit) {
    if (unit <= 1)
        return 0;
    return unit == 2 ? 1 : 2;
}

constexpr std::uint64_t powerOfTen(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// `magnitude / 1000^unit` with `fractionDigits(unit)` digits, rounded half
// away from zero, as a whole number of the last kept digit. Integer
// arithmetic throughout: a binary double would turn 9.95 into 9.9499... and
// round the wrong way.
std::uint64_t roundedQuotient(std::uint64_t magnitude, std::size_t unit) {
    const std::uint64_t divisor =
        powerOfTen(3 * static_cast<int>(unit) - fractionDigits(unit)); // at least 10^3
    const std::uint64_t quotient = magnitude / divisor;
    const std::uint64_t remainder = magnitude % divisor;
    return remainder >= divisor - remainder ? quotient + 1 : quotient;
}

} // namespace

std::string string(std::int64_t byteCount) {
    if (byteCount == 0)
        return "Zero KB";
    // The magnitude as unsigned, so that INT64_MIN has one too.
    const std::uint64_t magnitude = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount)
                                                  : static_cast<std::uint64_t>(byteCount);
    const std::string sign = byteCount < 0 ? "-" : "";
    if (magnitude == 1)
        return sign + "1 byte";
    if (magnitude < 1000)
        return sign + std::to_string(magnitude) + " bytes";

    std::size_t unit = 1;
    while (unit + 1 < unitNames.size() &&
           magnitude / powerOfTen(3 * static_cast<int>(unit)) >= 1000)
        ++unit;
    std::uint64_t rounded = roundedQuotient(magnitude, unit);
    // Rounding up to 1000 of a unit shows as 1 of the next one. That unit
    // keeps its own digits, and the value there is below 1, so it rounds to
    // at most 1 and never carries again. EB cannot carry: an Int64 holds at
    // most 9.22 EB.
    if (rounded >= 1000 * powerOfTen(fractionDigits(unit)) && unit + 1 < unitNames.size()) {
        ++unit;
        rounded = roundedQuotient(magnitude, unit);
    }

    const std::uint64_t scale = powerOfTen(fractionDigits(unit));
    // With the carry the whole part stays below 1000: no digit grouping.
    std::string text = sign + std::to_string(rounded / scale);
    if (std::uint64_t fraction = rounded % scale; fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, std::to_string(scale).size() - 1 - digits.size(), '0');
        while (digits.back() == '0')
            digits.pop_back();
        text += '.' + digits;
    }
    return text + ' ' + std::string(unitNames[unit]);
}

} // namespace dustwick::ByteCountFormatter
