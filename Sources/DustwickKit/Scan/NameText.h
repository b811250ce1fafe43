// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The string operations the matcher's rules are written in. They work on
// user-perceived characters (extended grapheme clusters) and compare text by
// canonical equivalence, as names compare on the original platform: a "."
// followed by a combining mark is not a full stop, and a prefix must end
// between two characters. Text is valid UTF-8; texts that are compared are in
// NFC, which `lowered` gives. Pure ASCII takes fast paths with the same
// results. Pure and thread-safe.
namespace dustwick::NameText {

bool isASCII(std::string_view text);

// The NFC form of the full lower-casing of `text` (invalid UTF-8 repaired
// with U+FFFD).
std::string lowered(std::string_view text);

// `text` when it is valid UTF-8; otherwise each bad byte replaced by U+FFFD.
std::string repaired(std::string_view text);

// The number of characters.
std::size_t length(std::string_view text);

// Whether a character boundary lies before the byte at `offset`; true at
// both ends of the text.
bool isBoundary(std::string_view text, std::size_t offset);

// Whether the "." at byte `offset` is a character of its own.
bool isFullStop(std::string_view text, std::size_t offset);

// The byte offset of the first full stop (see `isFullStop`), if any.
std::optional<std::size_t> firstFullStop(std::string_view text);

// The pieces of `text` between full stops, empty pieces kept or dropped.
// Views into `text`.
std::vector<std::string_view> pieces(std::string_view text, bool keepEmpty);

// Whether `text` begins / ends with the characters of `affix`.
bool hasPrefix(std::string_view text, std::string_view affix);
bool hasSuffix(std::string_view text, std::string_view affix);

// What follows when `text` begins with `key` and a full stop; nothing
// otherwise.
std::optional<std::string_view> afterKey(std::string_view text, std::string_view key);

// Whether `text` equals `key` or begins with `key` and a full stop.
bool isKeyedBy(std::string_view text, std::string_view key);

// The NFC form of `first` followed by `second` (both in NFC already).
std::string joined(std::string_view first, std::string_view second);

// The code point at byte `offset` and the byte after it.
struct CodePoint {
    char32_t value;
    std::size_t end;
};
CodePoint codePointAt(std::string_view text, std::size_t offset);

} // namespace dustwick::NameText
