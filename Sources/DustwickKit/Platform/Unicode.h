// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Unicode rules over ICU, on UTF-8 strings, and the string operations built
// on them. Texts compare as names do on the original platform: by canonical
// equivalence (in NFC) and by user-perceived characters, the extended
// grapheme clusters called graphemes here, so that a prefix must end between
// two graphemes and a "." followed by a combining mark is not a full stop.
// Invalid UTF-8 is read with each bad byte as U+FFFD (`Utf8`). Pure ASCII
// takes fast paths with the same answers. Stateless and thread-safe.
namespace dustwick::Unicode {

// Each code point replaced by its full lower-case mapping in the root locale,
// one code point at a time (no context rules: final sigma is not applied).
// "İ" → "i̇", "ẞ" → "ß".
[[nodiscard]] std::string lowercased(std::string_view text);

// The NFC form of `text`.
[[nodiscard]] std::string nfc(std::string_view text);

// `nfc(lowercased(text))`, the form in which names are compared with letter
// case ignored, with the text decoded once.
[[nodiscard]] std::string lowercasedNFC(std::string_view text);

// The NFC form of `first` followed by `second`, both in NFC already.
[[nodiscard]] std::string joinedNFC(std::string_view first, std::string_view second);

// Whether the two texts are canonically equivalent ("é" and "e" + U+0301).
[[nodiscard]] bool canonicallyEqual(std::string_view a, std::string_view b);

// For each of `texts`, in order, whether another of them has other bytes but
// the same NFC form: a twin, which shows on screen exactly as it does (a
// file system that keeps names as given holds both "Café" composed and
// decomposed). Texts with equal bytes are no twins of each other.
[[nodiscard]] std::vector<bool> normalizationTwins(const std::vector<std::string>& texts);

// The number of graphemes ("👍🏽" counts one).
[[nodiscard]] std::size_t graphemeCount(std::string_view text);

// The graphemes of `text`, in order: views into `text`.
[[nodiscard]] std::vector<std::string_view> graphemes(std::string_view text);

// Whether a grapheme boundary lies before the byte at `offset`; true at both
// ends of the text.
[[nodiscard]] bool isGraphemeBoundary(std::string_view text, std::size_t offset);

// Whether `text` begins / ends with the graphemes of `affix`: the bytes match
// and a grapheme boundary lies where `affix` ends / begins in `text`.
[[nodiscard]] bool hasPrefix(std::string_view text, std::string_view affix);
[[nodiscard]] bool hasSuffix(std::string_view text, std::string_view affix);

// Whether `part` occurs in `text` as a run of whole graphemes: the bytes
// match and grapheme boundaries lie where the occurrence begins and ends, so
// that "e" does not occur in "e" + U+0301. An empty `part` occurs in every
// text.
[[nodiscard]] bool contains(std::string_view text, std::string_view part);

// Whether the "." at byte `offset` is a grapheme of its own: a full stop.
[[nodiscard]] bool isFullStop(std::string_view text, std::size_t offset);

// The byte offset of the first full stop, if any.
[[nodiscard]] std::optional<std::size_t> firstFullStop(std::string_view text);

// The pieces of `text` between full stops, empty pieces kept or dropped.
// Views into `text`.
[[nodiscard]] std::vector<std::string_view> fullStopPieces(std::string_view text, bool keepEmpty);

// Code-point properties.
[[nodiscard]] bool isWhitespace(char32_t c);   // White_Space
[[nodiscard]] bool isAlphanumeric(char32_t c); // general categories L*, M*, N*
[[nodiscard]] bool isLetter(char32_t c);       // Alphabetic
[[nodiscard]] bool isNumber(char32_t c);       // any Numeric_Type

} // namespace dustwick::Unicode
