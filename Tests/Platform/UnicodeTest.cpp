// SPDX-License-Identifier: MIT
#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace dustwick {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(UnicodeTest, lowercasedMapsEachCodePointAlone) {
    const TextCase cases[] = {
        {"Sample App 2", "sample app 2"},
        {"İstanbul", "i\u0307stanbul"}, // full mapping, root locale: not Turkish
        {"ẞ", "ß"},
        {"ΟΔΟΣ", "οδοσ"}, // no final-sigma rule
        {"ÀÉÎ Ω", "àéî ω"},
        {"ǅ", "ǆ"},           // title-case digraph
        {"\xFFX", "\uFFFDx"}, // a bad byte reads as U+FFFD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Unicode::lowercased(c.input), c.expected);
    }
}

TEST(UnicodeTest, nfcComposes) {
    const TextCase cases[] = {
        {"Cafe\u0301", "Café"},
        {"A\u030Angstro\u0308m", "Ångström"},
        {"\u212B", "Å"},                    // singleton decomposition
        {"\u1112\u1161\u11AB", "한"},       // Hangul jamo
        {"q\u0307\u0323", "q\u0323\u0307"}, // marks reordered, none composes
        {"Plain ASCII", "Plain ASCII"},
        {"Déjà", "Déjà"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Unicode::nfc(c.input), c.expected);
    }
}

TEST(UnicodeTest, canonicallyEqualComparesNormalForms) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"Café", "Cafe\u0301", true},
        {"Å", "\u212B", true},
        {"K", "\u212A", true}, // KELVIN SIGN is "K"
        {"한", "\u1112\u1161\u11AB", true},
        {"e", "é", false},
        {"sample", "Sample", false},
        {"Cafe", "Café", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(Unicode::canonicallyEqual(c.a, c.b), c.equal);
        EXPECT_EQ(Unicode::canonicallyEqual(c.b, c.a), c.equal);
    }
}

TEST(UnicodeTest, graphemeCountCountsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"Sample", 6},
        {"a\r\nb", 3}, // CR LF is one
        {"e\u0301", 1},
        {"\U0001F44D\U0001F3FD", 1}, // thumbs up, medium skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1}, // family
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 2},                   // two flags
        {"\u1100\u1161\u11A8", 1},                                         // one syllable
        {"日本語", 3},
        {"Ω\xFF", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Unicode::graphemeCount(c.text), c.count);
    }
}

TEST(UnicodeTest, codePointProperties) {
    struct Case {
        char32_t c;
        bool whitespace;
        bool alphanumeric;
        bool letter;
        bool number;
    };
    const Case cases[] = {
        {U' ', true, false, false, false},
        {U'\t', true, false, false, false},
        {U'\u00A0', true, false, false, false},  // no-break space
        {U'\u3000', true, false, false, false},  // ideographic space
        {U'\u2028', true, false, false, false},  // line separator
        {U'\u200B', false, false, false, false}, // zero width space is not White_Space
        {U'a', false, true, true, false},
        {U'7', false, true, false, true},
        {U'\u0301', false, true, false, false}, // combining acute: a mark
        {U'\u0345', false, true, true, false},  // an Alphabetic mark
        {U'\u216B', false, true, true, true},   // Roman numeral twelve
        {U'\u215A', false, true, false, true},  // ⅚
        {U'\u4E07', false, true, true, true},   // 万: a letter with a numeric value
        {U'\u0663', false, true, false, true},  // Arabic-Indic three
        {U'_', false, false, false, false},
        {U'-', false, false, false, false},
        {U'\U0001F600', false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(Unicode::isWhitespace(c.c), c.whitespace);
        EXPECT_EQ(Unicode::isAlphanumeric(c.c), c.alphanumeric);
        EXPECT_EQ(Unicode::isLetter(c.c), c.letter);
        EXPECT_EQ(Unicode::isNumber(c.c), c.number);
    }
}

TEST(UnicodeTest, codePointsReadEachBadByteAsReplacement) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
        bool isValid;
    };
    const Case cases[] = {
        {"aé€\U0001F600", U"aé€\U0001F600", true},
        {"\uFFFD", U"\uFFFD", true},                              // a replacement already
        {"\xE2\x82", U"\uFFFD\uFFFD", false},                     // cut-off sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD", false},                     // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},           // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false}, // past U+10FFFF
        {"a\x80"
         "b",
         U"a\uFFFDb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Unicode::codePoints(c.bytes), c.codePoints);
        EXPECT_EQ(Unicode::isValidUTF8(c.bytes), c.isValid);
        EXPECT_EQ(Unicode::validUTF8(c.bytes), Unicode::utf8(c.codePoints));
    }
}

TEST(UnicodeTest, utf8EncodesScalarValuesAndReplacesOthers) {
    EXPECT_EQ(Unicode::utf8(U"aé€\U0001F600\U0010FFFF"), "aé€\U0001F600\U0010FFFF");
    const std::u32string invalid{0xD800, U'x', 0x110000};
    EXPECT_EQ(Unicode::utf8(invalid), "\uFFFDx\uFFFD");
}

} // namespace
} // namespace dustwick
