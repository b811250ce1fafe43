// SPDX-License-Identifier: MIT
#include "Scan/ExtendedMatcher.h"

#include "Support/RecordPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using enum Confidence;
using std::nullopt;
using testing::ElementsAreArray;

// Each case pairs a name with the expected team identifier. The cases accept a first piece of
// exactly ten ASCII capitals and digits with at least one digit, and only when a full stop and
// another piece follow it; anything else gives nullopt.
TEST(ExtendedMatcherTest, TeamIdentifierIsTenCapitalsAndDigitsWithADigitInFront) {
    struct Case {
        const char* name;
        // nullopt means the name carries no team identifier at all.
        std::optional<std::string> team;
    };
    const std::vector<Case> cases = {
        {"AB12CD34EF.com.acme.editor", "AB12CD34EF"},
        {"AB12CD34EF.AcmeShared", "AB12CD34EF"},
        {"QX9R2T7W5K.Quill", "QX9R2T7W5K"},
        {"1234567890.x", "1234567890"},           // digits alone are enough
        {"ab12cd34ef.com.acme.editor", nullopt},  // lower case
        {"Ab12CD34EF.com.acme.editor", nullopt},  // one small letter
        {"SHAREDDATA.com.acme.editor", nullopt},  // no digit
        {"AB12CD34E.com.acme.editor", nullopt},   // nine
        {"AB12CD34EFG.com.acme.editor", nullopt}, // eleven
        {"AB12CD34EF", nullopt},                  // a single piece
        {"AB12-D34EF.com.acme.editor", nullopt},  // a hyphen is neither
        {"ÄB12CD34EF.com.acme.editor", nullopt},  // capitals beyond ASCII are not
        {"com.acme.AB12CD34EF", nullopt},         // only the first piece counts
    };
    // The name is streamed into the failure message, so a failing case names itself among the many
    // checked in one loop.
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedMatcher::teamIdentifier(c.name), c.team) << c.name;
}

// The cases show that rest first drops a team identifier where teamIdentifier would find one. It
// then drops a piece equal in any case to group, groups or systemgroup, but only when two or more
// pieces follow it; "groupie" is no such piece. A name without a valid team identifier keeps its
// first piece.
TEST(ExtendedMatcherTest, RestDropsTheTeamAndAGroupPieceOnlyBeforeTwoMorePieces) {
    struct Case {
        const char* name;
        const char* rest;
    };
    const std::vector<Case> cases = {
        {"AB12CD34EF.com.acme.editor", "com.acme.editor"},
        {"AB12CD34EF.group.com.acme.shared", "com.acme.shared"},
        {"AB12CD34EF.Groups.com.acme.shared", "com.acme.shared"},
        {"AB12CD34EF.SystemGroup.com.acme.shared", "com.acme.shared"},
        // Only one piece follows "group": it is the group's name, not a prefix.
        {"AB12CD34EF.group.acme", "group.acme"},
        {"AB12CD34EF.AcmeShared", "AcmeShared"},
        {"group.com.acme.shared", "com.acme.shared"},
        {"GROUP.com.acme.shared", "com.acme.shared"},
        {"group.acme", "group.acme"},
        {"groupie.com.acme.shared", "groupie.com.acme.shared"},
        // Not a team identifier: the name stays whole.
        {"SHAREDDATA.com.acme.editor", "SHAREDDATA.com.acme.editor"},
        {"com.acme.Editor", "com.acme.Editor"},
        {"Acme Editor", "Acme Editor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedMatcher::rest(c.name), c.rest) << c.name;
}

// lettersAndDigits lowercases, composes accents and keeps only letters, marks and digits. nameForm
// first removes a single trailing .app or .plist, then reduces the same way.
TEST(ExtendedMatcherTest, FormsKeepOnlyLettersMarksAndDigits) {
    EXPECT_EQ(ExtendedMatcher::lettersAndDigits("Acme-Corp"), "acmecorp");
    EXPECT_EQ(ExtendedMatcher::lettersAndDigits("Ünïcode_Name 2.0"), "ünïcodename20");
    // Decomposed and composed spellings give one form.
    EXPECT_EQ(ExtendedMatcher::lettersAndDigits("Cafe\u0301"), "caf\u00e9");
    // Input with no letter or digit reduces to the empty string rather than failing.
    EXPECT_EQ(ExtendedMatcher::lettersAndDigits("+#!"), "");

    EXPECT_EQ(ExtendedMatcher::nameForm("Acme Editor Helper.app"), "acmeeditorhelper");
    EXPECT_EQ(ExtendedMatcher::nameForm("Quill Launcher"), "quilllauncher");
    // Only the .plist ending goes; the identifier's full stops are dropped like any other
    // non-letter, giving comacmeeditor.
    EXPECT_EQ(ExtendedMatcher::nameForm("com.acme.Editor.plist"), "comacmeeditor");
    // Only one ending goes.
    EXPECT_EQ(ExtendedMatcher::nameForm("Acme.app.plist"), "acmeapp");
}

// isComponentTail is true only when the whole text splits into component words with nothing left
// over. For example, agentapp splits as agent then app. A stray letter at either end, a fragment
// such as os, or empty text gives false.
TEST(ExtendedMatcherTest, ComponentTailIsCutEntirelyIntoComponentWords) {
    struct Case {
        const char* text;
        bool tail;
    };
    const std::vector<Case> cases = {
        {"helper", true},
        {"agentapp", true},
        {"macos", true},
        {"launcheragent", true},
        {"osx", true},
        {"daemon", true},
        {"installerhelpers", true},
        {"helperd", false},
        {"sync", false},
        {"ial", false},
        {"os", false},     // what "macos" leaves after "mac"
        {"agentx", false}, // one stray letter at the end
        {"xagent", false}, // one at the front
        {"", false},
    };
    // The text is quoted so the empty case stays visible in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedMatcher::isComponentTail(c.text), c.tail) << '"' << c.text << '"';
}

// Candidates come from the name's form, from that form with a leading vendor token removed, and
// from the last identifier piece with and without a trailing platform word. Each duplicate appears
// once. The cases drop forms of three characters or fewer, generic words such as updater or
// helper, and role pieces such as client or mac.
TEST(ExtendedMatcherTest, NameCandidatesComeFromNamesAndTheLastIdentifierPiece) {
    struct Case {
        const char* why;
        // Brace-built in the cases as identifier, display name, then alternative names.
        AppIdentity identity;
        std::vector<std::string> candidates;
    };
    const std::vector<Case> cases = {
        {"name, name without the vendor, last piece",
         {"com.acme.editor", "Acme Editor", {}},
         {"acmeeditor", "editor"}},
        {"a role piece at the end",
         {"com.umbrella.vault.mac", "Umbrella Vault", {}},
         {"umbrellavault", "vault"}},
        {"last piece with and without its platform word",
         {"com.acme.EditorMacOS", "Acme Editor", {}},
         {"acmeeditor", "editor", "editormacos"}},
        {"no candidate from a role piece", {"com.acme.client", "Acme", {}}, {"acme"}},
        {"generic name and generic last piece", {"com.acme.updater", "Updater", {}}, {}},
        {"three letters are too few", {"com.initech.ink", "Ink", {}}, {}},
        {"only the vendor token: nothing remains after it",
         {"com.initech.notes", "Initech", {}},
         {"initech", "notes"}},
        {"a generic remainder after the vendor",
         {"com.acme.tool", "Acme Helper", {}},
         {"acmehelper", "tool"}},
        {"alternative names, duplicates once",
         {"com.initech.quill", "Quill", {"Quill Pro", "QUILL"}},
         {"quill", "quillpro"}},
        {"characters, not bytes", {"com.acme.x", "Café", {}}, {"caf\u00e9"}},
        {"a single-piece identifier gives no piece", {"quill", "Ink", {}}, {}},
    };
    // ElementsAreArray compares order as well as content, so each case also fixes the order of the
    // candidates.
    for (const Case& c : cases)
        EXPECT_THAT(ExtendedMatcher::nameCandidates(c.identity), ElementsAreArray(c.candidates))
            << c.why;
}

// Role pieces match only whole: macbook and clients begin with a role but are not one, and the
// empty string is none.
TEST(ExtendedMatcherTest, RolePiecesSayWhatKindOfProgramNotWhich) {
    for (const char* role : {"client", "desktop", "browser", "mac", "macos", "osx", "main",
                             "application", "app", "helper", "updater", "support"})
        EXPECT_TRUE(ExtendedMatcher::isRolePiece(role)) << role;
    for (const char* piece : {"editor", "vault", "macbook", "clients", ""})
        EXPECT_FALSE(ExtendedMatcher::isRolePiece(piece)) << piece;
}

// Against com.acme.editor, a text is keyed without a full stop only if it begins with the
// identifier and the next character is a letter (ASCII or not), a digit, a hyphen or an
// underscore. The identifier alone, a shorter prefix, a space, a plus, a full stop or any leading
// character gives false.
TEST(ExtendedMatcherTest, KeyedWithoutFullStopNeedsALetterDigitHyphenOrUnderscoreNext) {
    struct Case {
        const char* text;
        bool keyed;
    };
    const std::vector<Case> cases = {
        {"com.acme.editorsync", true},   {"com.acme.editor-sync", true},
        {"com.acme.editor_sync", true},  {"com.acme.editor2", true},
        {"com.acme.editor\u00e9", true}, // a letter beyond ASCII
        {"com.acme.editor sync", false}, // a space
        {"com.acme.editor.sync", false}, // with a full stop: keyed the usual way
        {"com.acme.editor", false},      // the identifier itself
        {"com.acme.edit", false},        {"com.acme.editor+sync", false},
        {"xcom.acme.editorsync", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedMatcher::isKeyedWithoutFullStop(c.text, "com.acme.editor"), c.keyed)
            << c.text;
}

// Against com.acme.editorlauncher, the identifier alone or with .plist grades certain, and a
// following helper piece grades high. Other following pieces (beta, data, or a host identifier
// before .plist) grade low. A longer word such as "launchers" or a shorter identifier gives
// nullopt.
TEST(ExtendedMatcherTest, IdentifierTestGradesWhatFollowsTheIdentifier) {
    struct Case {
        const char* name;
        // nullopt means the identifier does not key the name at all.
        std::optional<Confidence> grade;
    };
    const std::vector<Case> cases = {
        {"com.acme.editorlauncher", certain},
        {"com.acme.editorlauncher.plist", certain},
        {"com.acme.editorlauncher.helper", high},
        {"com.acme.editorlauncher.beta", low},
        {"com.acme.editorlauncher.0a1b2c3d.plist", low}, // a ByHost host identifier
        {"com.acme.editorlauncher.data", low},
        {"com.acme.editorlaunchers", nullopt},
        {"com.acme.editor", nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtendedMatcher::identifierTest(c.name, "com.acme.editorlauncher"), c.grade)
            << c.name;
}

// length counts characters as displayed: precomposed and decomposed é each count once, and a thumb
// with a skin-tone modifier counts once. A byte or code-point count would fail these cases.
TEST(ExtendedMatcherTest, LengthCountsCharactersAsTheReaderSeesThem) {
    EXPECT_EQ(ExtendedMatcher::length("quill"), 5u);
    EXPECT_EQ(ExtendedMatcher::length("caf\u00e9"), 4u);
    EXPECT_EQ(ExtendedMatcher::length("cafe\u0301"), 4u);
    EXPECT_EQ(ExtendedMatcher::length("\U0001F44D\U0001F3FD"), 1u); // one thumb, one skin tone
    // Empty text has length zero.
    EXPECT_EQ(ExtendedMatcher::length(""), 0u);
}

} // namespace
} // namespace dustwick
