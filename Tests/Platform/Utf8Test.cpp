// SPDX-License-Identifier: MIT
#include "Platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace dustwick {
namespace {

// Every code point of `text`, decoded one after the other.
std::u32string decodedAll(std::string_view text) {
    std::u32string result;
    // The loop advances to each decoded code point's end, so every bad byte in the cases below is
    // expected to yield its own U+FFFD; for example, the cut-off "\xE2\x82" gives two.
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8::CodePoint c = Utf8::decode(text, offset);
        result.push_back(c.value);
        offset = c.end;
    }
    return result;
}

// Builds each case's expected repair from its code points with Utf8::append, rather than writing
// the repaired bytes out by hand.
std::string encoded(std::u32string_view codePoints) {
    std::string result;
    for (const char32_t c : codePoints)
        Utf8::append(result, c);
    return result;
}

TEST(Utf8Test, eachBadByteReadsAsReplacement) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
        bool isValid;
    };
    // Each case is checked three ways: the decoded code points, the validity flag, and the repair,
    // which must equal the re-encoding of those code points.
    const Case cases[] = {
        {"a\u00E9\u20AC\U0001F600", U"a\u00E9\u20AC\U0001F600", true},
        {"\uFFFD", U"\uFFFD", true},                              // a replacement already
        {"", U"", true},                                          //
        {"\xE2\x82", U"\uFFFD\uFFFD", false},                     // cut-off sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD", false},                     // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},           // overlong in three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},           // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false}, // past U+10FFFF
        {"\xF0\x9F\x98", U"\uFFFD\uFFFD\uFFFD", false},           // four-byte form cut
        {"a\x80"
         "b",
         U"a\uFFFDb", false},
    };
    for (const auto& c : cases) {
        // Labels any failure with the raw bytes of the case.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(decodedAll(c.bytes), c.codePoints);
        EXPECT_EQ(Utf8::isValid(c.bytes), c.isValid);
        EXPECT_EQ(Utf8::repaired(c.bytes), encoded(c.codePoints));
    }
}

TEST(Utf8Test, decodeTellsABadByteFromAWrittenReplacement) {
    // A replacement character already in the text is valid and spans its three UTF-8 bytes, so end
    // is 3.
    const Utf8::CodePoint written = Utf8::decode("\uFFFD", 0);
    EXPECT_EQ(written.value, U'\uFFFD');
    EXPECT_EQ(written.end, 3u);
    EXPECT_TRUE(written.isValid);
    // A lone lead byte 0xC3 at offset 1 also decodes to U+FFFD, but isValid is false and end moves
    // one byte, to 2, so only isValid separates the two.
    const Utf8::CodePoint bad = Utf8::decode("x\xC3", 1);
    EXPECT_EQ(bad.value, U'\uFFFD');
    EXPECT_EQ(bad.end, 2u);
    EXPECT_FALSE(bad.isValid);
}

TEST(Utf8Test, appendEncodesScalarValuesAndReplacesOthers) {
    EXPECT_EQ(encoded(U"a\u00E9\u20AC\U0001F600\U0010FFFF"), "a\u00E9\u20AC\U0001F600\U0010FFFF");
    // 0xD800 is a surrogate and 0x110000 lies past U+10FFFF; each becomes one replacement, while
    // 'x' passes through.
    const std::u32string invalid{0xD800, U'x', 0x110000};
    EXPECT_EQ(encoded(invalid), "\uFFFDx\uFFFD");
}

TEST(Utf8Test, isASCII) {
    EXPECT_TRUE(Utf8::isASCII(""));
    // 0x7F is the last ASCII byte and 0x80 the first beyond it, so these cases bracket the
    // boundary.
    EXPECT_TRUE(Utf8::isASCII("Sample App\x7F"));
    EXPECT_FALSE(Utf8::isASCII("Caf\u00E9"));
    EXPECT_FALSE(Utf8::isASCII("abc\x80"));
}

} // namespace
} // namespace dustwick
