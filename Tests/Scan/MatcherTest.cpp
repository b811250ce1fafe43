// SPDX-License-Identifier: MIT
#include "Scan/Matcher.h"

#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using enum Confidence;
using std::nullopt;

AppIdentity app(std::string bundleID, std::string name, std::vector<std::string> altNames = {}) {
    return {std::move(bundleID), std::move(name), std::move(altNames)};
}

// Matcher answers in NFC; expectations may be written in any form.
std::string nfc(const std::string& text) {
    return Unicode::nfc(text);
}

// One row: the identity, the bare entry name, and the confidence the match must give, where
// nullopt means the entry is not matched at all.
struct MatchCase {
    AppIdentity identity;
    std::string entry;
    std::optional<Confidence> expected;
};

// Runs every case through both forms of the rule, plain and prepared.
void expectMatches(const std::vector<MatchCase>& cases) {
    for (const auto& [identity, entry, expected] : cases) {
        SCOPED_TRACE(identity.bundleID + " / " + identity.name + " ← " + entry);
        // The plain call and the prepared one, with entry and identity normalised up front, must
        // agree on every row, so a change made to only one form fails here.
        EXPECT_EQ(Matcher::match(entry, identity), expected);
        EXPECT_EQ(Matcher::match(PreparedName(entry), PreparedIdentity(identity)), expected);
    }
}

// Case is ignored. The identifier alone, or followed by endings such as ".plist", ".SavedState",
// ".binarycookies", ".sfl3" or ".plist.lockfile", is certain. Some words after it (ShipIt, helper,
// Renderer, app) are high. Other tails (Canary, beta, a number, helperx) and empty or repeated
// endings are low. Text that runs on without a full stop ("editor2"), stops short, or comes before
// the identifier gives no match.
TEST(MatcherTest, MatchByBundleIdentifier) {
    const AppIdentity editor = app("com.acme.Editor", "Acme Editor");
    expectMatches({
        {editor, "com.acme.editor", certain},
        {editor, "COM.ACME.EDITOR", certain},
        {editor, "com.acme.Editor.plist", certain},
        {editor, "com.acme.editor.plist.lockfile", certain},
        {editor, "com.acme.editor.SavedState", certain},
        {editor, "com.acme.editor.binarycookies", certain},
        {editor, "com.acme.editor.sfl3", certain},
        {editor, "com.acme.editor.ShipIt", high},
        {editor, "com.acme.editor.helper.plist", high},
        {editor, "com.acme.editor..Renderer", high}, // empty pieces are dropped
        {editor, "com.acme.editor.app.plist", high},
        {editor, "com.acme.editor.Canary", low},
        {editor, "com.acme.editor.beta.plist", low},
        {editor, "com.acme.editor.12345.plist", low}, // a ByHost preference
        {editor, "com.acme.editor.", low},
        {editor, "com.acme.editor...", low},
        {editor, "com.acme.editor.plist.plist", low},
        {editor, "com.acme.editor.helperx", low},
        {editor, "com.acme.editor2.plist", nullopt},
        {editor, "com.acme", nullopt},
        {editor, "xcom.acme.editor", nullopt},
    });
}

// When letters rather than a full stop follow the identifier, only the name can claim the entry.
// "Com Slack2" normalises to "comslack2", as "com.slack2.plist" does, so it is medium; "Slack"
// normalises to "slack" and does not match.
TEST(MatcherTest, EntryThatOnlyStartsWithTheIdentifierIsDecidedByName) {
    expectMatches({
        {app("com.slack", "Com Slack2"), "com.slack2.plist", medium},
        {app("com.slack", "Slack"), "com.slack2.plist", nullopt},
    });
}

// Both sides are normalised first, so "Google Chrome" and "google-chrome" both become
// "googlechrome". A full name match is medium, but a three-character name such as "Arc" gives only
// low. A name that normalises to nothing, or the name "Helper", matches nothing, while an
// alternative name still can. A name that is only part of the entry ("Notes" in "Notes Backup")
// does not match.
TEST(MatcherTest, MatchByName) {
    expectMatches({
        {app("com.tinyspeck.slackmacgap", "Slack"), "slack", medium},
        {app("com.tinyspeck.slackmacgap", "Slack"), "Slack.app", medium},
        {app("com.tinyspeck.slackmacgap", "Slack"), "SLACK.plist", medium},
        {app("com.google.Chrome", "Google Chrome"), "google-chrome", medium},
        {app("company.thebrowser.Browser", "Arc"), "ARC", low},
        {app("com.x.helper", "Helper"), "Helper", nullopt},
        {app("com.x.y", "Helper", {"Widget Pro"}), "widget_pro", medium},
        {app("com.x.y", "Helper", {"Widget Pro"}), "helper", nullopt},
        {app("com.x.y", "...", {}), "-", nullopt},
        {app("com.x.y", "", {}), "", nullopt},
        {app("com.x.y", "Notes"), "Notes Backup", nullopt},
    });
}

TEST(MatcherTest, UnicodeRulesOfMatch) {
    expectMatches({
        // Canonically equivalent spellings are the same name.
        {app("com.x.y", "Café Crème"), "cafe\u0301 cre\u0300me", medium},
        {app("com.acme.\u00e9diteur", "X"), "com.acme.e\u0301diteur.ShipIt", high},
        // Lengths count characters, not bytes or code points.
        {app("com.x.y", "Été"), "e\u0301te\u0301", low},
        {app("com.x.y", "日本語"), "日本語", low},
        {app("com.x.y", "日本語版"), "日本語版", medium},
        {app("com.x.y", "👍🏽👍🏽👍🏽"), "👍🏽👍🏽👍🏽", low},
        // Full lower-casing, one code point at a time.
        {app("com.acme.\u0130", "X"), "com.acme.i\u0307", certain},
        {app("com.acme.\u0130", "X"), "com.acme.i", nullopt},
        {app("com.acme.\u1e9e", "X"), "COM.ACME.\u00df", certain},
        {app("com.acme.\u039f\u0394\u039f\u03a3", "X"), "com.acme.\u03bf\u03b4\u03bf\u03c3",
         certain},
        {app("com.acme.\u039f\u0394\u039f\u03a3", "X"), "com.acme.\u03bf\u03b4\u03bf\u03c2",
         nullopt},
        // A "." carrying a combining mark is no full stop.
        {app("com.acme.editor", "X"), "com.acme.editor.\u0301helper", nullopt},
        {app("com.acme.editor", "X"), "com.acme.editor.helper.\u0301x", low},
        {app("com.acme.editor", "X"), "com.acme.editor.helper.x\u0301", high},
    });
}

// Unlike match, nameMatches has no short-name or generic-name rule and ignores the identifier.
// "Helper" and "Arc.app" match, and an empty name matches "..." because both normalise to nothing.
// The entry "com.x.y" is not matched even though it is the identity's own identifier.
TEST(MatcherTest, NameMatchesHasNoExceptions) {
    struct Case {
        AppIdentity identity;
        std::string entry;
        bool expected;
    };
    const std::vector<Case> cases{
        {app("com.x.helper", "Helper"), "helper", true},
        {app("company.thebrowser.Browser", "Arc"), "ARC.app", true},
        {app("com.x.y", "", {}), "...", true},
        {app("com.x.y", "Foo", {"Foo Beta"}), "foo-beta", true},
        {app("com.x.y", "Foo", {"Foo Beta"}), "com.x.y", false},
        {app("com.x.y", "Foo"), "Foo Bar", false},
    };
    for (const auto& [identity, entry, expected] : cases) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(Matcher::nameMatches(entry, identity), expected);
        EXPECT_EQ(Matcher::nameMatches(PreparedName(entry), PreparedIdentity(identity)), expected);
    }
}

// The identifier is looked for behind a ten-character team prefix, "group.", or both in that
// order, compared without case. Such a match is never more than low. The bare identifier is not
// taken as a container here, and a second "group." after the team prefix or a "group" without its
// full stop gives nothing.
TEST(MatcherTest, GroupContainersAreAtMostLow) {
    const AppIdentity foo = app("com.foo.App", "Foo");
    const std::vector<std::pair<std::string, std::optional<Confidence>>> cases{
        {"ABCDE12345.com.foo.app.shared", low},
        {"group.com.foo.app", low},
        {"ABCDE12345.group.com.foo.app", low},
        {"ABCDE12345.COM.FOO.APP", low},
        {"group.group.com.foo.app", low},
        {".com.foo.app", low},
        {"com.foo.app", nullopt},
        {"ABCDE12345.com.foo.application", nullopt},
        {"ABCDE12345.group.group.com.foo.app", nullopt},
        {"ABCDE12345.groupcom.foo.app", nullopt},
        {"nofullstop", nullopt},
        {"ABCDE12345.\u0301com.foo.app", nullopt},
    };
    for (const auto& [entry, expected] : cases) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(Matcher::matchGroupContainer(entry, foo), expected);
        EXPECT_EQ(Matcher::matchGroupContainer(PreparedName(entry), PreparedIdentity(foo)),
                  expected);
    }
}

// The vendor is the second non-empty full-stop piece, lower-cased and in NFC, and needs at least
// three non-empty pieces: "com..foo.bar" gives "foo", while "foo..app" has only two and gives
// none. The dotless ı has no other lower case and stays.
TEST(MatcherTest, VendorToken) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"com.jetbrains.intellij", "jetbrains"},
        {"com.JetBrains.IntelliJ", "jetbrains"},
        {"com..foo.bar", "foo"},
        {"com.acme-corp.editor", "acme-corp"},
        {"com.U\u0308nı.x", nfc("\u00fcnı")},
        {"foo.app", nullopt},
        {"foo..app", nullopt},
        {"", nullopt},
    };
    for (const auto& [bundleID, expected] : cases) {
        SCOPED_TRACE(bundleID);
        EXPECT_EQ(Matcher::vendorToken(bundleID), expected);
        EXPECT_EQ(PreparedIdentity(app(bundleID, "X")).vendorToken(), expected);
    }
}

// A child of a vendor-named folder is medium when vendor and child, normalised and joined, give
// the app's name: "Acme" + "Studio" is "acmestudio", the normalised "Acme Studio". A child that is
// itself keyed by the identifier is graded as match grades it, e.g. "com.acme.studio.plist" is
// certain.
TEST(MatcherTest, VendorChild) {
    struct Case {
        AppIdentity identity;
        std::string vendorDir;
        std::string entry;
        std::optional<Confidence> expected;
    };
    const AppIdentity studio = app("com.acme.studio", "Acme Studio");
    const std::vector<Case> cases{
        {studio, "Acme", "Studio", medium},
        {studio, "ACME", "studio.plist", medium},
        {studio, "Acme", "com.acme.studio.plist", certain},
        {studio, "Acme", "com.acme.studio.helper", high},
        {studio, "Acme", "Acme Studio", medium},
        {studio, "Acme", "Other", nullopt},
        {studio, "Other", "Studio", nullopt},
        // An empty normalised child never completes the vendor's name.
        {app("com.acme.x", "Acme"), "Acme", "-", nullopt},
        {app("com.acme.support", "Acme Support"), "Acme", "Support", medium},
        // The join is compared by canonical equivalence.
        {app("com.x.y", "Café Bar"), "Cafe", "\u0301 Bar", medium},
    };
    for (const auto& [identity, vendorDir, entry, expected] : cases) {
        SCOPED_TRACE(vendorDir + " / " + entry);
        EXPECT_EQ(Matcher::matchVendorChild(vendorDir, entry, identity), expected);
        EXPECT_EQ(Matcher::matchVendorChild(PreparedName(vendorDir), PreparedName(entry),
                                            PreparedIdentity(identity)),
                  expected);
    }
}

// normalize lower-cases, drops whitespace, "-", "_" and ".", and loses one final ".app" or
// ".plist" in any case. So "x.app.plist" keeps its "app", "Foo.plist.app" keeps "plist", and
// ".plist" alone gives the empty string.
TEST(MatcherTest, Normalize) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Google Chrome.app", "googlechrome"},
        {"com.foo-bar_baz.plist", "comfoobarbaz"},
        {"x.app.plist", "xapp"},
        {"Foo.plist.app", "fooplist"},
        {"Foo.APP", "foo"},
        {"Foo.PLIST", "foo"},
        {".plist", ""},
        {"Foo!  (2)", "foo!(2)"},
        {"foo\r\nbar", "foobar"},
        {"Tab\tName\u00a0Here\u3000Too", "tabnameheretoo"},
        {"U\u0308nicode", "\u00fcnicode"},
        {"\u0130stanbul", "i\u0307stanbul"},
        // A space with a mark on it goes as a whole; "-" with a mark stays.
        {"a \u0301b", "ab"},
        {"a-\u0301b", "a-\u0301b"},
        // Dropping the space lets a Hangul syllable compose.
        {"\u1100 \u1161", "\uac00"},
    };
    // A name prepared in the storage of the one before gives the same forms.
    PreparedName reused("A Longer Name Than Any Of Theirs.plist");
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Matcher::normalize(name), nfc(expected));
        EXPECT_EQ(PreparedName(name).normalized(), nfc(expected));
        // assign reuses one object, whose storage was sized for the longer first name; equality
        // with a fresh PreparedName shows nothing of the previous name survives.
        reused.assign(name);
        EXPECT_EQ(reused, PreparedName(name));
    }
}

// Each ASCII character is dropped by `normalize` exactly when it is White_Space,
// "-", "_" or ".": the ASCII path agrees with the Unicode rules.
TEST(MatcherTest, NormalizeAgreesWithWhiteSpaceOverASCII) {
    // Code point 0 is left out. Each input is "a", the character and an upper-case "B", so the
    // expected "b" also checks lower-casing.
    for (char32_t c = 1; c < 0x80; ++c) {
        const char character = static_cast<char>(c);
        const bool dropped =
            Unicode::isWhitespace(c) || character == '-' || character == '_' || character == '.';
        // Only ASCII capitals are shifted here; every other kept character must come back
        // unchanged.
        std::string expected = "a";
        if (!dropped)
            expected += (character >= 'A' && character <= 'Z')
                            ? static_cast<char>(character - 'A' + 'a')
                            : character;
        expected += "b";
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(Matcher::normalize(std::string("a") + character + "B"), expected);
    }
}

// A leading ten-character team identifier of letters or numbers comes off, then one "group.",
// "groups." or "systemgroup.", matched with case ("Group." stays). Each prefix goes only when a
// full stop remains after it: "ABCDE12345.foo" stays whole, "ABCDE12345..foo" gives ".foo", and
// "ABCDE12345.group.foo" gives "group.foo". A "-", nine or eleven characters, or a next piece
// starting with a mark keeps the name.
TEST(MatcherTest, UnwrapContainerName) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ABCDE12345.com.foo.shared", "com.foo.shared"},
        {"group.com.foo.shared", "com.foo.shared"},
        {"ABCDE12345.group.com.foo", "com.foo"},
        {"groups.com.foo", "com.foo"},
        {"systemgroup.com.foo", "com.foo"},
        {"ABCDE12345.foo", "ABCDE12345.foo"},
        {"ABCDE-2345.com.foo", "ABCDE-2345.com.foo"},
        {"ABCDE1234.com.foo", "ABCDE1234.com.foo"},
        {"ABCDE123456.com.foo", "ABCDE123456.com.foo"},
        {"Group.com.foo", "Group.com.foo"},
        {"ABCDE12345.group.foo", "group.foo"},
        {"ABCDE12345..foo", ".foo"},
        {"group..", "."},
        // Ten characters, eleven code points; full-width digits are numbers.
        {"A\u0300BCDE12345.com.foo", "com.foo"},
        {"ABCDE\uff11\uff12\uff13\uff14\uff15.com.foo", "com.foo"},
        {"ABCDE12345.\u0301com.foo", "ABCDE12345.\u0301com.foo"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Matcher::unwrapContainerName(name), expected);
    }
}

// A ten-character first piece is a team identifier exactly when its last
// ASCII character is a letter or a number.
TEST(MatcherTest, UnwrapContainerNameAgreesWithLettersAndNumbersOverASCII) {
    for (char32_t c = 1; c < 0x80; ++c) {
        // A full stop would split the first piece and test another rule.
        if (c == U'.')
            continue;
        // Nine fixed characters plus c make the ten-character first piece.
        const std::string name = std::string("ABCDE1234") + static_cast<char>(c) + ".com.foo";
        const bool teamIdentifier = Unicode::isLetter(c) || Unicode::isNumber(c);
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(Matcher::unwrapContainerName(name), teamIdentifier ? "com.foo" : name);
    }
}

// bundleIDStem lower-cases to NFC and strips known endings, several in a row, so
// "com.foo.app.sfl3.sfl2" gives "com.foo.app"; a team prefix stays. It answers none when fewer
// than three pieces remain, a piece is empty or starts with a mark, or a character is other than a
// letter, number, "-" or "_".
TEST(MatcherTest, BundleIDStem) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"com.foo.app.plist", "com.foo.app"},
        {"com.foo.app.savedstate", "com.foo.app"},
        {"com.foo.app.plist.lockfile", "com.foo.app"},
        {"com.foo.app.savedState.plist", "com.foo.app"},
        {"com.foo.app.sfl3.sfl2", "com.foo.app"},
        {"Com.Foo.App", "com.foo.app"},
        {"com.foo.my_app-2", "com.foo.my_app-2"},
        {"com.cafe\u0301.app", nfc("com.caf\u00e9.app")},
        {"ABCDE12345.com.foo", "abcde12345.com.foo"},
        {"Foo.plist", nullopt},
        {"com.foo.plist", nullopt},
        {"com..foo", nullopt},
        {"com.foo.app.", nullopt},
        {"com.foo bar.app", nullopt},
        {"com.foo.app.plist ", nullopt},
        {"com.foo.app+", nullopt},
        {"com.foo.\U0001F44D", nullopt},
        {"com.foo.\u0301app", nullopt},
        {"plist.lockfile", nullopt},
        {"", nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Matcher::bundleIDStem(name), expected);
    }
}

// An ASCII character may appear in a stem exactly when it is alphanumeric,
// "-" or "_".
TEST(MatcherTest, BundleIDStemAgreesWithAlphanumericsOverASCII) {
    for (char32_t c = 1; c < 0x80; ++c) {
        if (c == U'.')
            continue;
        // The character sits inside the second piece, so it alone decides whether a stem exists.
        const std::string name = std::string("com.a") + static_cast<char>(c) + "b.x";
        const bool allowed = Unicode::isAlphanumeric(c) || c == U'-' || c == U'_';
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(Matcher::bundleIDStem(name).has_value(), allowed);
    }
}

// isKeyedBy holds when the entry's stem equals the lowered identifier. Endings and letter case do
// not matter, but an extra character ("helper2"), a missing piece or a piece starting with a mark
// do.
TEST(MatcherTest, IsKeyedBy) {
    const PreparedIdentity helper(app("com.acme.editor.helper", "Helper"));
    EXPECT_TRUE(Matcher::isKeyedBy(PreparedName("com.acme.editor.helper"), helper));
    EXPECT_TRUE(Matcher::isKeyedBy(PreparedName("COM.ACME.EDITOR.HELPER.plist"), helper));
    EXPECT_FALSE(Matcher::isKeyedBy(PreparedName("com.acme.editor.helper2"), helper));
    EXPECT_FALSE(Matcher::isKeyedBy(PreparedName("com.acme.editor"), helper));
    EXPECT_FALSE(Matcher::isKeyedBy(PreparedName("com.acme.editor.helper.\u0301x"), helper));
}

TEST(MatcherTest, PreparedIdentityHoldsTheComparedForms) {
    const PreparedIdentity prepared(app("com.Acme.\u0130de", "Acme IDE", {"Helper", "", "Ide"}));
    EXPECT_EQ(prepared.bundleID(), "com.Acme.\u0130de");
    EXPECT_EQ(prepared.loweredBundleID(), "com.acme.i\u0307de");
    EXPECT_EQ(prepared.bundleIDLength(), 12u);
    EXPECT_EQ(prepared.loweredBundleIDLength(), 12u);
    EXPECT_EQ(prepared.normalizedNames(),
              (std::vector<std::string>{"acmeide", "helper", "", "ide"}));
    EXPECT_EQ(prepared.nameRules(),
              (std::vector<PreparedIdentity::NameRule>{{"acmeide", medium}, {"ide", low}}));
    EXPECT_EQ(prepared.vendorToken(), "acme");
}

} // namespace
} // namespace dustwick
