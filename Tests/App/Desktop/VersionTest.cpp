// SPDX-License-Identifier: MIT
#include "App/Desktop/Version.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// Records a test failure, without aborting, when `text` does not parse, and falls back to the
// default Version so comparisons can still run.
Version version(const char16_t* text) {
    const std::optional<Version> parsed = Version::parse(text);
    EXPECT_TRUE(parsed) << QString::fromUtf16(text).toStdString();
    return parsed.value_or(Version());
}

TEST(VersionTest, ReadsDottedNumbersAndWritesThemBack) {
    struct Case {
        const char16_t* text;
        const char16_t* written;
    };
    for (const Case& c : {
             // Surrounding whitespace is trimmed and leading zeros dropped; 18446744073709551615,
             // which is 2^64 − 1, is the largest component accepted.
             Case{u"1", u"1"},
             Case{u"1.2.10", u"1.2.10"},
             Case{u"  1.2\n", u"1.2"},
             Case{u"01.002", u"1.2"},
             Case{u"18446744073709551615", u"18446744073709551615"},
         })
        EXPECT_EQ(version(c.text).toString(), QString::fromUtf16(c.written));
    // The default Version writes as a single "0".
    EXPECT_EQ(Version().toString(), QStringLiteral("0"));
}

TEST(VersionTest, RefusesAnythingButDottedAsciiDigits) {
    for (const char16_t* text : {
             // Empty or blank text, empty components, letters, signs, inner spaces, one past 2^64
             // − 1, and non-ASCII digits are all refused.
             u"", u"  ", u"1.", u".1", u"1..2", u"v1.2", u"1.2-beta", u"1 .2", u"+1", u"-1",
             u"18446744073709551616",
             u"\u0661.\u0662", // Arabic-Indic digits
         })
        EXPECT_FALSE(Version::parse(text)) << QString::fromUtf16(text).toStdString();
}

TEST(VersionTest, ComparesComponentsAsNumbersWithMissingOnesZero) {
    struct Case {
        const char16_t* older;
        const char16_t* newer;
    };
    for (const Case& c : {
             Case{u"1.9", u"1.10"},
             Case{u"1.2", u"1.2.1"},
             Case{u"1.99.99", u"2"},
             Case{u"0.9.9", u"0.10"},
             Case{u"18446744073709551614", u"18446744073709551615"},
         }) {
        SCOPED_TRACE(QString::fromUtf16(c.older).toStdString());
        EXPECT_LT(version(c.older), version(c.newer));
        EXPECT_GT(version(c.newer), version(c.older));
        EXPECT_NE(version(c.older), version(c.newer));
    }
    for (const auto& [a, b] :
         {std::pair{u"1.2", u"1.2.0"}, std::pair{u"0.0.0", u"0"}, std::pair{u"01.2", u"1.02"}}) {
        EXPECT_EQ(version(a), version(b));
        // Equal versions must also compare as strong_ordering::equal under <=>, not merely through
        // ==.
        EXPECT_EQ(version(a) <=> version(b), std::strong_ordering::equal);
    }
    EXPECT_EQ(Version(), version(u"0.0"));
}

} // namespace
} // namespace dustwick
