// SPDX-License-Identifier: MIT
#include "Platform/Utf8.h"

namespace dustwick::Utf8 {

// Reads one code point and reports where the next one starts. The caller must keep `offset` below
// `text.size()`. Example: the bytes C3 A9 give length 2 and value 0x03; the second byte A9 lies in
// 80..BF, so the value becomes (0x03 << 6) | 0x29 = 0xE9, with `end` at `offset + 2`.
CodePoint decode(std::string_view text, std::size_t offset) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned lead = byteAt(offset);
    if (lead < 0x80)
        return {lead, true, offset + 1};
    // The length of the sequence and the range its second byte must lie in,
    // which rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    char32_t value = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80 in two bytes.
    // Continuation bytes (80..BF) and F5..FF match no branch, so `length` stays 0 and the byte
    // reads as U+FFFD.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // With E0, a second byte below A0 would give an overlong form of a value under 0x800. With
        // ED, a second byte above 9F would give a surrogate in D800..DFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        // With F0, a second byte below 90 would give an overlong value under 0x10000. With F4, a
        // second byte above 8F would go past U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    // On failure only the lead byte is consumed. For example, a cut E2 82 at the end of the text
    // reads as two U+FFFD: E2 fails the length check, then 82 matches no branch.
    const CodePoint invalid{replacementCharacter, false, offset + 1};
    // This subtraction cannot wrap because of the `offset < text.size()` precondition.
    if (length == 0 || length > text.size() - offset)
        return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned byte = byteAt(offset + i);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return invalid;
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, true, offset + length};
}

void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isValid(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const CodePoint c = decode(text, offset);
        if (!c.isValid)
            return false;
        offset = c.end;
    }
    return true;
}

std::string repaired(std::string_view text) {
    if (isValid(text))
        return std::string(text);
    std::string result;
    // Each bad byte grows to three bytes as U+FFFD, so the extra 2 fit one replacement without a
    // reallocation.
    result.reserve(text.size() + 2);
    for (std::size_t offset = 0; offset < text.size();) {
        const CodePoint c = decode(text, offset);
        append(result, c.value);
        offset = c.end;
    }
    return result;
}

} // namespace dustwick::Utf8
