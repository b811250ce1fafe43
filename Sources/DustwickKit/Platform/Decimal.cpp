// SPDX-License-Identifier: MIT
#include "Platform/Decimal.h"

#include <algorithm>

namespace dustwick::Decimal {

std::optional<std::string_view> digitsWithSign(std::string_view text, Sign sign) {
    // from_chars reads a '-' itself but never a '+'.
    std::string_view number = text;
    // Only a leading '+' is dropped; "+12" becomes "12".
    if (sign == Sign::plusOrMinus && number.starts_with('+'))
        number.remove_prefix(1);
    // Tested on the original text: with "+-5", the '-' stays among the digits and fails, so at
    // most one sign passes.
    const bool negative = sign != Sign::none && text.starts_with('-');
    const std::string_view digits = negative ? number.substr(1) : number;
    // An empty text or a bare sign leaves no digits.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return number;
}

} // namespace dustwick::Decimal
