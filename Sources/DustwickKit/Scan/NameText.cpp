// SPDX-License-Identifier: MIT
#include "Scan/NameText.h"

#include "Platform/Unicode.h"

#include <algorithm>

namespace dustwick::NameText {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `offset`, or 0 when the
// bytes there are not one (overlong forms, surrogates and values above
// U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    const unsigned char lead = byte(0);
    const std::size_t available = text.size() - offset;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return available >= 2 && isContinuation(byte(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2)))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) ||
            !isContinuation(byte(3)))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lowered(std::string_view text) {
    // The full lower-casing maps A-Z to a-z and leaves every other ASCII
    // character alone, and ASCII text is its own NFC form.
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
            return Unicode::nfc(Unicode::lowercased(text));
        result[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return result;
}

std::string repaired(std::string_view text) {
    return Unicode::validUTF8(text);
}

std::size_t length(std::string_view text) {
    if (!isASCII(text))
        return Unicode::graphemeCount(text);
    // In ASCII every character is one byte, except CR LF, which is one
    // character.
    std::size_t count = text.size();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\r' && text[i] == '\n')
            --count;
    }
    return count;
}

bool isBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset >= text.size())
        return true;
    const auto previous = static_cast<unsigned char>(text[offset - 1]);
    const auto next = static_cast<unsigned char>(text[offset]);
    if (isContinuation(next))
        return false;
    // Between two ASCII characters the only rule that joins them is CR LF:
    // no ASCII character extends a cluster or prepends to one.
    if (previous < 0x80 && next < 0x80)
        return !(previous == '\r' && next == '\n');
    // Otherwise let the segmentation decide. Whether a boundary lies before a
    // code point depends only on the text before it and on the code point
    // itself, so the code point starts a new character exactly when it adds
    // one to the count of the text up to it.
    const std::size_t end = codePointAt(text, offset).end;
    return Unicode::graphemeCount(text.substr(0, end)) ==
           Unicode::graphemeCount(text.substr(0, offset)) + 1;
}

bool isFullStop(std::string_view text, std::size_t offset) {
    return offset < text.size() && text[offset] == '.' && isBoundary(text, offset) &&
           isBoundary(text, offset + 1);
}

std::optional<std::size_t> firstFullStop(std::string_view text) {
    for (std::size_t offset = text.find('.'); offset != std::string_view::npos;
         offset = text.find('.', offset + 1)) {
        if (isFullStop(text, offset))
            return offset;
    }
    return std::nullopt;
}

std::vector<std::string_view> pieces(std::string_view text, bool keepEmpty) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    const auto add = [&](std::size_t end) {
        if (keepEmpty || end > start)
            result.push_back(text.substr(start, end - start));
    };
    for (std::size_t offset = text.find('.'); offset != std::string_view::npos;
         offset = text.find('.', offset + 1)) {
        if (isFullStop(text, offset)) {
            add(offset);
            start = offset + 1;
        }
    }
    add(text.size());
    return result;
}

bool hasPrefix(std::string_view text, std::string_view affix) {
    return text.starts_with(affix) && isBoundary(text, affix.size());
}

bool hasSuffix(std::string_view text, std::string_view affix) {
    return text.ends_with(affix) && isBoundary(text, text.size() - affix.size());
}

std::optional<std::string_view> afterKey(std::string_view text, std::string_view key) {
    // The characters of `key` followed by "." match when the bytes do and a
    // character ends after the ".": the text before that point is segmented
    // exactly as `key` and "." are on their own.
    if (text.size() <= key.size() || !text.starts_with(key) || text[key.size()] != '.' ||
        !isBoundary(text, key.size() + 1))
        return std::nullopt;
    return text.substr(key.size() + 1);
}

bool isKeyedBy(std::string_view text, std::string_view key) {
    return text == key || afterKey(text, key).has_value();
}

std::string joined(std::string_view first, std::string_view second) {
    std::string result;
    result.reserve(first.size() + second.size());
    result.append(first).append(second);
    // An ASCII character never composes with, or reorders around, what comes
    // before it, so the join is already NFC unless `second` starts otherwise.
    if (first.empty() || second.empty() || static_cast<unsigned char>(second.front()) < 0x80)
        return result;
    return Unicode::nfc(result);
}

CodePoint codePointAt(std::string_view text, std::size_t offset) {
    const std::size_t length = sequenceLength(text, offset);
    if (length == 0)
        return {U'\uFFFD', offset + 1};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    char32_t value = 0;
    switch (length) {
    case 1:
        value = byte(0);
        break;
    case 2:
        value = (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        break;
    case 3:
        value =
            (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        break;
    default:
        value = (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
        break;
    }
    return {value, offset + length};
}

} // namespace dustwick::NameText
