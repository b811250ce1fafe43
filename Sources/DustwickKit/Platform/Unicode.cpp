// SPDX-License-Identifier: MIT
#include "Platform/Unicode.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace dustwick::Unicode {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// ICU counts UTF-16 units in 32 bits; longer texts (never a name) are left
// as they are rather than cut.
constexpr std::size_t maximumIcuLength = std::numeric_limits<std::int32_t>::max() / 4;

// ASCII text is its own NFC form, lower-cases byte by byte and has one
// grapheme per byte (but for CR LF): the common case gets no ICU call.
bool isAscii(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

struct Decoded {
    char32_t codePoint;
    bool valid;
};

// The code point starting at `text[position]`, advancing `position` past it.
// A byte that does not start a well-formed sequence (Unicode's table of
// well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF)
// is read alone, as U+FFFD.
Decoded decodeNext(std::string_view text, std::size_t& position) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned lead = byteAt(position);
    if (lead < 0x80) {
        ++position;
        return {lead, true};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    if (length == 0 || length > text.size() - position) {
        ++position;
        return {replacementCharacter, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned byte = byteAt(position + i);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) {
            ++position;
            return {replacementCharacter, false};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    position += length;
    return {codePoint, true};
}

bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c))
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

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

// UTF-16 from ICU is well formed; a lone surrogate would become U+FFFD.
void appendUtf8(std::string& out, const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
}

struct Utf16 {
    std::u16string text;
    bool hadInvalidBytes = false;
};

Utf16 toUtf16(std::string_view text) {
    Utf16 result;
    result.text.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const Decoded decoded = decodeNext(text, position);
        result.hadInvalidBytes = result.hadInvalidBytes || !decoded.valid;
        appendUtf16(result.text, decoded.codePoint);
    }
    return result;
}

std::string toUtf8(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    appendUtf8(result, text.data(), text.size());
    return result;
}

void appendLowercase(std::string& out, char32_t c) {
    // One code point at a time, so that no context rule applies: a final
    // capital sigma becomes σ, not ς.
    char16_t source[2];
    std::int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source, sourceLength, static_cast<UChar32>(c));
    char16_t lower[8];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = u_strToLower(lower, 8, source, sourceLength, "", &status);
    if (U_FAILURE(status)) {
        appendUtf8(out, c);
        return;
    }
    appendUtf8(out, lower, static_cast<std::size_t>(length));
}

// The grapheme cluster break classes between which every code point is a
// cluster of its own (CR LF aside): no marks, joiners, Hangul jamo or
// regional indicators.
bool breaksAround(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return true;
    default:
        return false;
    }
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string result(text);
        for (char& c : result)
            c = asciiLowercase(c);
        return result;
    }
    std::string result;
    result.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const char c = text[position];
        if (static_cast<unsigned char>(c) < 0x80) {
            result.push_back(asciiLowercase(c));
            ++position;
            continue;
        }
        appendLowercase(result, decodeNext(text, position).codePoint);
    }
    return result;
}

std::string nfc(std::string_view text) {
    if (isAscii(text))
        return std::string(text);
    Utf16 source = toUtf16(text);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || source.text.size() > maximumIcuLength)
        return toUtf8(source.text);
    const auto sourceLength = static_cast<std::int32_t>(source.text.size());
    // Most names are in NFC already: then the text stays as it is.
    if (unorm2_isNormalized(normalizer, source.text.data(), sourceLength, &status) &&
        U_SUCCESS(status))
        return source.hadInvalidBytes ? toUtf8(source.text) : std::string(text);
    status = U_ZERO_ERROR;
    std::u16string normalized(source.text.size() + 16, u'\0');
    std::int32_t length =
        unorm2_normalize(normalizer, source.text.data(), sourceLength, normalized.data(),
                         static_cast<std::int32_t>(normalized.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        normalized.resize(static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = unorm2_normalize(normalizer, source.text.data(), sourceLength, normalized.data(),
                                  length, &status);
    }
    if (U_FAILURE(status))
        return toUtf8(source.text);
    normalized.resize(static_cast<std::size_t>(length));
    return toUtf8(normalized);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    // Two different ASCII texts are never equivalent; one ASCII text may be
    // equivalent to a non-ASCII one (U+212A KELVIN SIGN is "K").
    if (isAscii(a) && isAscii(b))
        return false;
    return nfc(a) == nfc(b);
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    bool simple = true;
    char32_t previous = 0;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t c = decodeNext(text, position).codePoint;
        if (c >= 0x80 && !breaksAround(c)) {
            simple = false;
            break;
        }
        if (!(previous == '\r' && c == '\n'))
            ++count;
        previous = c;
    }
    if (simple)
        return count;

    const Utf16 source = toUtf16(text);
    if (source.text.size() > maximumIcuLength)
        return codePoints(text).size();
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator(
        ubrk_open(UBRK_CHARACTER, "", source.text.data(),
                  static_cast<std::int32_t>(source.text.size()), &status));
    if (U_FAILURE(status) || iterator == nullptr)
        return codePoints(text).size();
    count = 0;
    ubrk_first(iterator.get());
    while (ubrk_next(iterator.get()) != UBRK_DONE)
        ++count;
    return count;
}

bool isWhitespace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isAlphanumeric(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) !=
           0;
}

bool isLetter(char32_t c) {
    return u_isUAlphabetic(static_cast<UChar32>(c));
}

bool isNumber(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t position = 0; position < text.size();)
        result.push_back(decodeNext(text, position).codePoint);
    return result;
}

std::string utf8(std::u32string_view codePoints) {
    std::string result;
    result.reserve(codePoints.size());
    for (const char32_t c : codePoints)
        appendUtf8(result, c);
    return result;
}

bool isValidUTF8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        if (!decodeNext(text, position).valid)
            return false;
    }
    return true;
}

std::string validUTF8(std::string_view text) {
    if (isValidUTF8(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + 2);
    for (std::size_t position = 0; position < text.size();)
        appendUtf8(result, decodeNext(text, position).codePoint);
    return result;
}

} // namespace dustwick::Unicode
