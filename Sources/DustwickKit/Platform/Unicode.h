// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode rules over ICU, on UTF-8 strings. Invalid UTF-8 is read with each
// bad byte as U+FFFD. Stateless and thread-safe.
namespace dustwick::Unicode {

// Each code point replaced by its full lower-case mapping in the root locale,
// one code point at a time (no context rules: final sigma is not applied).
// "İ" → "i̇", "ẞ" → "ß".
std::string lowercased(std::string_view text);

// The NFC form of `text`.
std::string nfc(std::string_view text);

// Whether the two texts are canonically equivalent ("é" and "e" + U+0301).
bool canonicallyEqual(std::string_view a, std::string_view b);

// The number of extended grapheme clusters ("👍🏽" counts one).
std::size_t graphemeCount(std::string_view text);

// Code-point properties.
bool isWhitespace(char32_t c);   // White_Space
bool isAlphanumeric(char32_t c); // general categories L*, M*, N*
bool isLetter(char32_t c);       // Alphabetic
bool isNumber(char32_t c);       // any Numeric_Type

// Conversions between UTF-8 and code points.
std::u32string codePoints(std::string_view text);
std::string utf8(std::u32string_view codePoints);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates, values
// past U+10FFFF or cut sequences).
bool isValidUTF8(std::string_view text);

// `text` with each byte that does not start a well-formed sequence replaced
// by U+FFFD; valid text comes back unchanged.
std::string validUTF8(std::string_view text);

} // namespace dustwick::Unicode
