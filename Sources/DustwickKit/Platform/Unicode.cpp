// SPDX-License-Identifier: MIT
#include "Platform/Unicode.h"

#include "Platform/Utf8.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace dustwick::Unicode {
namespace {

// ICU counts UTF-16 units in 32 bits; longer texts (never a name) are left
// as they are rather than cut.
constexpr std::size_t maximumIcuLength = std::numeric_limits<std::int32_t>::max() / 4;

char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        Utf8::append(out, c);
    }
}

std::string toUtf8(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    appendUtf8(result, text.data(), text.size());
    return result;
}

struct Utf16 {
    std::u16string text;
    bool hadInvalidBytes = false;
};

Utf16 toUtf16(std::string_view text) {
    Utf16 result;
    result.text.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        result.hadInvalidBytes = result.hadInvalidBytes || !c.isValid;
        appendUtf16(result.text, c.value);
        offset = c.end;
    }
    return result;
}

// The full lower-case mapping of `c` alone, so that no context rule applies
// (a final capital sigma becomes σ, not ς), written to `lower`; its length
// in UTF-16 units. `c` itself when ICU fails.
std::size_t lowercaseMapping(char32_t c, char16_t (&lower)[8]) {
    char16_t source[2];
    std::int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source, sourceLength, static_cast<UChar32>(c));
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = u_strToLower(lower, 8, source, sourceLength, "", &status);
    if (U_SUCCESS(status))
        return static_cast<std::size_t>(length);
    std::copy(source, source + sourceLength, lower);
    return static_cast<std::size_t>(sourceLength);
}

// The NFC form of `text`, or nothing when `text` is in NFC already or ICU
// cannot normalise it (then it stays as it is).
std::optional<std::u16string> normalizedNFC(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || text.size() > maximumIcuLength)
        return std::nullopt;
    const auto length = static_cast<std::int32_t>(text.size());
    // Most names are in NFC already.
    if (unorm2_isNormalized(normalizer, text.data(), length, &status) && U_SUCCESS(status))
        return std::nullopt;
    status = U_ZERO_ERROR;
    std::u16string normalized(text.size() + 16, u'\0');
    std::int32_t normalizedLength =
        unorm2_normalize(normalizer, text.data(), length, normalized.data(),
                         static_cast<std::int32_t>(normalized.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        normalized.resize(static_cast<std::size_t>(normalizedLength));
        status = U_ZERO_ERROR;
        normalizedLength = unorm2_normalize(normalizer, text.data(), length, normalized.data(),
                                            normalizedLength, &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    normalized.resize(static_cast<std::size_t>(normalizedLength));
    return normalized;
}

// The grapheme cluster break classes between which every code point is a
// grapheme of its own (CR LF aside): no marks, joiners, Hangul jamo or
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

// Whether every code point of `text` is ASCII or breaks around (see
// `breaksAround`): then each one begins a grapheme, but an LF after a CR.
bool hasOnlySimpleBreaks(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        if (!breaksAround(c.value))
            return false;
        offset = c.end;
    }
    return true;
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorClose>;

// ICU's grapheme segmentation of `units`; null when ICU cannot segment it.
BreakIterator graphemeBreaks(const std::u16string& units) {
    if (units.size() > maximumIcuLength)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    BreakIterator iterator(ubrk_open(UBRK_CHARACTER, "", units.data(),
                                     static_cast<std::int32_t>(units.size()), &status));
    if (U_FAILURE(status))
        return nullptr;
    ubrk_first(iterator.get());
    return iterator;
}

// Calls `visit` with the byte offset of every grapheme boundary of `text`
// after its start, in order, its end included: the end of each grapheme.
// The text is decoded once, and given to ICU's segmentation only when it
// holds a code point for which the simple rule above does not hold. Never
// inlined: the ASCII fast paths that fall back on it keep a small frame.
template <typename Visit>
[[gnu::noinline]] void forEachGraphemeEnd(std::string_view text, Visit visit) {
    if (hasOnlySimpleBreaks(text)) {
        char32_t previous = 0;
        for (std::size_t offset = 0; offset < text.size();) {
            const Utf8::CodePoint c = Utf8::decode(text, offset);
            if (offset > 0 && !(previous == U'\r' && c.value == U'\n'))
                visit(offset);
            previous = c.value;
            offset = c.end;
        }
        if (!text.empty())
            visit(text.size());
        return;
    }

    // For each UTF-16 unit that begins a code point, the byte offset of that
    // code point; then the text's end.
    std::u16string units;
    std::vector<std::size_t> byteOffsets;
    units.reserve(text.size());
    byteOffsets.reserve(text.size() + 1);
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        byteOffsets.resize(units.size() + 1, offset);
        appendUtf16(units, c.value);
        offset = c.end;
    }
    byteOffsets.resize(units.size() + 1, text.size());

    const BreakIterator iterator = graphemeBreaks(units);
    if (iterator == nullptr) {
        // Without ICU's segmentation each code point counts as a grapheme.
        for (std::size_t unit = 1; unit <= units.size(); ++unit) {
            if (unit == units.size() || !U16_IS_TRAIL(units[unit]))
                visit(byteOffsets[unit]);
        }
        return;
    }
    for (std::int32_t boundary = ubrk_next(iterator.get()); boundary != UBRK_DONE;
         boundary = ubrk_next(iterator.get()))
        visit(byteOffsets[static_cast<std::size_t>(boundary)]);
}

// ICU's count of the graphemes of `text`; without ICU's segmentation each
// code point counts as one.
std::size_t icuGraphemeCount(std::string_view text) {
    const std::u16string units = toUtf16(text).text;
    const BreakIterator iterator = graphemeBreaks(units);
    std::size_t count = 0;
    if (iterator == nullptr) {
        for (const char16_t unit : units)
            count += !U16_IS_TRAIL(unit);
        return count;
    }
    while (ubrk_next(iterator.get()) != UBRK_DONE)
        ++count;
    return count;
}

// `graphemeCount` of a text that is not all ASCII: the number of code points
// (but an LF after a CR) while they all break around, else ICU's count. One
// pass and no offsets, unlike `forEachGraphemeEnd`: a count needs neither.
// Never inlined, as `forEachGraphemeEnd`.
[[gnu::noinline]] std::size_t countGraphemes(std::string_view text) {
    std::size_t count = 0;
    char32_t previous = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        if (c.value >= 0x80 && !breaksAround(c.value))
            return icuGraphemeCount(text);
        if (!(previous == U'\r' && c.value == U'\n'))
            ++count;
        previous = c.value;
        offset = c.end;
    }
    return count;
}

// The full lower-casing of `text`, in UTF-16. Never inlined: the ASCII fast
// path of `lowercasedNFC` keeps a small frame.
[[gnu::noinline]] std::u16string lowercasedUtf16(std::string_view text) {
    std::u16string lower;
    lower.reserve(text.size());
    char16_t mapping[8];
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        if (c.value < 0x80)
            lower.push_back(static_cast<char16_t>(asciiLowercase(static_cast<char>(c.value))));
        else
            lower.append(mapping, lowercaseMapping(c.value, mapping));
        offset = c.end;
    }
    return lower;
}

// The NFC form of `text`, in UTF-8.
std::string nfcUtf8(const std::u16string& text) {
    if (const auto normalized = normalizedNFC(text))
        return toUtf8(*normalized);
    return toUtf8(text);
}

} // namespace

std::string lowercased(std::string_view text) {
    if (Utf8::isASCII(text)) {
        std::string result(text);
        for (char& c : result)
            c = asciiLowercase(c);
        return result;
    }
    std::string result;
    result.reserve(text.size());
    char16_t lower[8];
    for (std::size_t offset = 0; offset < text.size();) {
        const char c = text[offset];
        if (static_cast<unsigned char>(c) < 0x80) {
            result.push_back(asciiLowercase(c));
            ++offset;
            continue;
        }
        const Utf8::CodePoint decoded = Utf8::decode(text, offset);
        appendUtf8(result, lower, lowercaseMapping(decoded.value, lower));
        offset = decoded.end;
    }
    return result;
}

std::string nfc(std::string_view text) {
    if (Utf8::isASCII(text))
        return std::string(text);
    const Utf16 source = toUtf16(text);
    if (const auto normalized = normalizedNFC(source.text))
        return toUtf8(*normalized);
    return source.hadInvalidBytes ? toUtf8(source.text) : std::string(text);
}

std::vector<bool> normalizationTwins(const std::vector<std::string>& texts) {
    std::vector<bool> twins(texts.size(), false);
    // Grouped by NFC form; most lists hold no two texts of one form.
    std::unordered_map<std::string, std::vector<std::size_t>> byForm;
    for (std::size_t index = 0; index < texts.size(); ++index)
        byForm[nfc(texts[index])].push_back(index);
    for (const auto& [form, group] : byForm) {
        for (const std::size_t index : group) {
            twins[index] = std::any_of(group.begin(), group.end(), [&](std::size_t other) {
                return texts[other] != texts[index];
            });
        }
    }
    return twins;
}

std::string lowercasedNFC(std::string_view text) {
    // The full lower-casing maps A-Z to a-z and leaves every other ASCII
    // character alone, and ASCII text is its own NFC form. Other text is
    // decoded once, lower-cased into UTF-16, which ICU normalises.
    std::string result(text.size(), '\0');
    char* out = result.data();
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return nfcUtf8(lowercasedUtf16(text));
        *out++ = asciiLowercase(c);
    }
    return result;
}

std::string joinedNFC(std::string_view first, std::string_view second) {
    std::string result;
    result.reserve(first.size() + second.size());
    result.append(first).append(second);
    // An ASCII character never composes with, or reorders around, what comes
    // before it, so the join is already NFC unless `second` starts otherwise.
    if (first.empty() || second.empty() || static_cast<unsigned char>(second.front()) < 0x80)
        return result;
    return nfc(result);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    // Two different ASCII texts are never equivalent; one ASCII text may be
    // equivalent to a non-ASCII one (U+212A KELVIN SIGN is "K").
    if (Utf8::isASCII(a) && Utf8::isASCII(b))
        return false;
    return nfc(a) == nfc(b);
}

std::size_t graphemeCount(std::string_view text) {
    if (Utf8::isASCII(text)) {
        // In ASCII every grapheme is one byte, except CR LF.
        std::size_t count = text.size();
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i - 1] == '\r' && text[i] == '\n')
                --count;
        }
        return count;
    }
    return countGraphemes(text);
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> result;
    result.reserve(text.size());
    std::size_t start = 0;
    forEachGraphemeEnd(text, [&](std::size_t end) {
        result.push_back(text.substr(start, end - start));
        start = end;
    });
    return result;
}

bool isGraphemeBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset >= text.size())
        return true;
    const auto previous = static_cast<unsigned char>(text[offset - 1]);
    const auto next = static_cast<unsigned char>(text[offset]);
    if ((next & 0xC0) == 0x80)
        return false; // inside a code point
    // Between two ASCII characters the only rule that joins them is CR LF:
    // no ASCII character extends a grapheme or prepends to one.
    if (previous < 0x80 && next < 0x80)
        return !(previous == '\r' && next == '\n');
    // Whether a boundary lies before a code point depends only on the text
    // before it and on the code point itself, so the text up to the end of
    // that code point is segmented. With simple breaks only the boundary is
    // there, as the two neighbours, one of them not ASCII, are no CR LF.
    const std::string_view segmented = text.substr(0, Utf8::decode(text, offset).end);
    if (hasOnlySimpleBreaks(segmented))
        return true;
    bool found = false;
    forEachGraphemeEnd(segmented, [&](std::size_t end) { found = found || end == offset; });
    return found;
}

bool hasPrefix(std::string_view text, std::string_view affix) {
    return text.starts_with(affix) && isGraphemeBoundary(text, affix.size());
}

bool hasSuffix(std::string_view text, std::string_view affix) {
    return text.ends_with(affix) && isGraphemeBoundary(text, text.size() - affix.size());
}

bool contains(std::string_view text, std::string_view part) {
    if (part.empty())
        return true;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        if (isGraphemeBoundary(text, at) && isGraphemeBoundary(text, at + part.size()))
            return true;
    }
    return false;
}

bool isFullStop(std::string_view text, std::size_t offset) {
    return offset < text.size() && text[offset] == '.' && isGraphemeBoundary(text, offset) &&
           isGraphemeBoundary(text, offset + 1);
}

std::optional<std::size_t> firstFullStop(std::string_view text) {
    for (std::size_t offset = text.find('.'); offset != std::string_view::npos;
         offset = text.find('.', offset + 1)) {
        if (isFullStop(text, offset))
            return offset;
    }
    return std::nullopt;
}

std::vector<std::string_view> fullStopPieces(std::string_view text, bool keepEmpty) {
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

} // namespace dustwick::Unicode
