// SPDX-License-Identifier: MIT
#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

TEST(UnicodeTest, lowercasedNFCIsTheNFCOfTheLowerCasing) {
    const TextCase cases[] = {
        {"Sample App", "sample app"},
        {"ABC\u00C9", "abc\u00E9"},
        {"CAFE\u0301", "caf\u00E9"}, // the mark composes once lower-cased
        {"\u212B", "\u00E5"},        // ANGSTROM SIGN lower-cases to a decomposable letter
        {"\u0130stanbul", "i\u0307stanbul"},
        {"\u1100\u1161", "\uAC00"},
        {"\xFFX", "\uFFFDx"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Unicode::lowercasedNFC(c.input), c.expected);
        EXPECT_EQ(Unicode::lowercasedNFC(c.input), Unicode::nfc(Unicode::lowercased(c.input)));
    }
}

TEST(UnicodeTest, joinedNFCComposesAcrossTheJoin) {
    EXPECT_EQ(Unicode::joinedNFC("acme", "studio"), "acmestudio");
    EXPECT_EQ(Unicode::joinedNFC("cafe", "\u0301"), "caf\u00E9");
    EXPECT_EQ(Unicode::joinedNFC("\u1100", "\u1161"), "\uAC00");
    EXPECT_EQ(Unicode::joinedNFC("", "\u0301"), "\u0301");
}

// The graphemes of each text, and a boundary before every byte where one of
// them starts and nowhere else inside the text.
TEST(UnicodeTest, graphemesAndTheirBoundaries) {
    struct Case {
        std::string text;
        std::vector<std::string> graphemes;
    };
    const Case cases[] = {
        {"", {}},
        {"ab.c", {"a", "b", ".", "c"}},
        {"a\r\nb", {"a", "\r\n", "b"}},
        {"e\u0301.\u0301x", {"e\u0301", ".\u0301", "x"}},
        {"\u65E5\u672C", {"\u65E5", "\u672C"}},
        // A joiner between two pictographs binds them, however far back the
        // first one lies.
        {"a\U0001F600\u200D\U0001F600", {"a", "\U0001F600\u200D\U0001F600"}},
        // Regional indicators pair from the first one on.
        {"\U0001F1E9\U0001F1EA\U0001F1EB", {"\U0001F1E9\U0001F1EA", "\U0001F1EB"}},
        {"\u1100\u1161\u11A8x", {"\u1100\u1161\u11A8", "x"}},
        {"\u03A9\xFF", {"\u03A9", "\xFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto graphemes = Unicode::graphemes(c.text);
        EXPECT_EQ(std::vector<std::string>(graphemes.begin(), graphemes.end()), c.graphemes);
        EXPECT_EQ(Unicode::graphemeCount(c.text), c.graphemes.size());
        std::vector<bool> starts(c.text.size() + 1, false);
        std::size_t offset = 0;
        for (const std::string& grapheme : c.graphemes) {
            starts[offset] = true;
            offset += grapheme.size();
        }
        starts[c.text.size()] = true;
        for (std::size_t i = 0; i <= c.text.size(); ++i)
            EXPECT_EQ(Unicode::isGraphemeBoundary(c.text, i), starts[i]) << "at byte " << i;
    }
}

TEST(UnicodeTest, affixesAndOccurrencesEndOnGraphemeBoundaries) {
    struct Case {
        std::string text;
        std::string part;
        bool prefix;
        bool suffix;
        bool contained;
    };
    const Case cases[] = {
        {"com.acme.edit", "com.acme.ed", true, false, true},
        {"com.acme.ed\u0301it", "com.acme.ed", false, false, false},
        {"Notes.plist", ".plist", false, true, true},
        {"Cafe\u0301.plist", ".plist", false, true, true},
        {"cafe\u0301", "\u0301", false, false, false},
        {"\U0001F1E9\U0001F1EA", "\U0001F1E9", false, false, false},
        // The first occurrence lies inside a grapheme, the second does not.
        {"e\u0301 e", "e", false, true, true},
        {"~/Library/Caches/x", "caches", false, false, false},
        {"same", "same", true, true, true},
        {"any", "", true, true, true},
        {"a", "ab", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " | " + c.part);
        EXPECT_EQ(Unicode::hasPrefix(c.text, c.part), c.prefix);
        EXPECT_EQ(Unicode::hasSuffix(c.text, c.part), c.suffix);
        EXPECT_EQ(Unicode::contains(c.text, c.part), c.contained);
    }
}

TEST(UnicodeTest, aFullStopIsAGraphemeOfItsOwn) {
    const std::string text = "com.\u0301x..foo.";
    EXPECT_FALSE(Unicode::isFullStop(text, 3)); // a mark rests on it
    EXPECT_TRUE(Unicode::isFullStop(text, 7));
    EXPECT_FALSE(Unicode::isFullStop(text, 0)); // not a "."
    EXPECT_FALSE(Unicode::isFullStop(text, text.size()));
    EXPECT_EQ(Unicode::firstFullStop(text), 7u);
    EXPECT_EQ(Unicode::firstFullStop("com.\u0301x"), std::nullopt);

    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(Unicode::fullStopPieces(text, true), (Pieces{"com.\u0301x", "", "foo", ""}));
    EXPECT_EQ(Unicode::fullStopPieces(text, false), (Pieces{"com.\u0301x", "foo"}));
    EXPECT_EQ(Unicode::fullStopPieces("", true), (Pieces{""}));
    EXPECT_EQ(Unicode::fullStopPieces("", false), Pieces{});
}

// Two names that differ only in their normalization look the same on screen
// and are two files: each is the other's twin. Equal bytes are not twins.
TEST(UnicodeTest, normalizationTwinsAreOtherBytesOfTheSameNFCForm) {
    const std::string composed = "/L/Caf\xc3\xa9";
    const std::string decomposed = "/L/Cafe\xcc\x81";
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<bool> twins;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"composed and decomposed", {composed, "/L/Cafe", decomposed}, {true, false, true}},
        {"the same bytes twice", {composed, composed}, {false, false}},
        {"the same bytes twice and a twin", {composed, decomposed, composed}, {true, true, true}},
        {"letter case is no twin", {"/L/CAF\xc3\x89", composed}, {false, false}},
        {"ASCII alone", {"/a", "/b", "/a"}, {false, false, false}},
        // Shown alike, each bad byte as U+FFFD.
        {"two bad bytes", {"/L/x\xff", "/L/x\xfe"}, {true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Unicode::normalizationTwins(c.texts), c.twins) << c.what;
}
} // namespace
} // namespace dustwick
