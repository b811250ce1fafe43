// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 read and written byte by byte, without ICU, so that code which needs
// no other Unicode rule (the helper daemon's path checks) links no ICU. A byte
// that does not start a well-formed sequence (Unicode's table of well-formed
// UTF-8: no overlong forms, surrogates, values past U+10FFFF or cut
// sequences) is read alone, as U+FFFD. Pure and thread-safe.
namespace dustwick::Utf8 {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// Whether every byte of `text` is below 0x80. Inline: it guards the ASCII
// fast paths of every text operation.
inline bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code point that starts at byte `offset` (less than `text.size()`), the
// offset just past it, and whether its bytes were well formed (when not, the
// value is U+FFFD and `end` is `offset + 1`).
struct CodePoint {
    char32_t value;
    bool isValid; // before `end`: sixteen bytes, returned in registers
    std::size_t end;
};
[[nodiscard]] CodePoint decode(std::string_view text, std::size_t offset);

// Appends the encoding of `c` to `out`; a surrogate or a value past U+10FFFF
// is written as U+FFFD.
void append(std::string& out, char32_t c);

// Whether `text` is well-formed UTF-8.
[[nodiscard]] bool isValid(std::string_view text);

// `text` with each byte that does not start a well-formed sequence replaced
// by U+FFFD; valid text comes back unchanged.
[[nodiscard]] std::string repaired(std::string_view text);

} // namespace dustwick::Utf8
