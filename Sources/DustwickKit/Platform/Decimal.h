// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

// Decimal integers in text that programs hand each other (arguments,
// environment entries, tool output): the whole text is the number or there
// is none. ASCII digits only, whatever the locale; no spaces, no grouping, no
// clamping: a value outside the type's range is no number. Any thread.
namespace dustwick::Decimal {

// Which sign may stand before the digits; there is at most one.
enum class Sign {
    none,        // digits only
    minus,       // an optional '-' (never parses for an unsigned type)
    plusOrMinus, // an optional '+' or '-', for formats that write either
};

// The text from_chars is to read when `text` has the shape `sign` allows
// (any '+' dropped, a '-' kept); nothing when it has not.
[[nodiscard]] std::optional<std::string_view> digitsWithSign(std::string_view text, Sign sign);

// The value of `text` as a T; nothing when `text` is not exactly one decimal
// number of the shape `sign` allows, or is outside T's range.
template <std::integral T>
[[nodiscard]] std::optional<T> parse(std::string_view text, Sign sign = Sign::none) {
    const std::optional<std::string_view> number = digitsWithSign(text, sign);
    if (!number)
        return std::nullopt;
    T value{};
    const char* end = number->data() + number->size();
    const auto [stop, error] = std::from_chars(number->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace dustwick::Decimal
