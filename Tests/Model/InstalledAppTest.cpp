// SPDX-License-Identifier: MIT
#include "Model/InstalledApp.h"

#include "Support/RecordPrinters.h"
#include "ValueChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace dustwick {
namespace {

using test::FieldVariants;

// Fixture with every field set, including one alternative name and a version, so changing or
// clearing any of them makes a difference.
InstalledApp editor() {
    return {"com.acme.editor", "Acme Editor", {"Acme"}, "/Applications/Acme Editor.app", "2.1"};
}

TEST(InstalledApp, IdentityHoldsIdentifierNameAndAlternativeNames) {
    // identity() carries only bundleID, name and altNames; bundleURL and version are left out of
    // it.
    EXPECT_EQ(editor().identity(), (AppIdentity{"com.acme.editor", "Acme Editor", {"Acme"}}));
    // Two versions of one application are one entry of a list.
    InstalledApp update = editor();
    update.version = "2.2";
    // The id is the bundle identifier, so a new version keeps the id even though the two values
    // compare unequal.
    EXPECT_EQ(update.id(), editor().id());
    EXPECT_EQ(editor().id(), "com.acme.editor");
}

TEST(InstalledApp, EqualityAndHashingCoverEveryField) {
    // Builds a variant from a fresh fixture with one field changed.
    auto with = [](auto change) {
        InstalledApp app = editor();
        change(app);
        return app;
    };
    test::expectEveryFieldCounts(FieldVariants<InstalledApp>{
        editor(),
        {
            {"bundleID", with([](InstalledApp& a) { a.bundleID = "com.acme.editor2"; })},
            {"name", with([](InstalledApp& a) { a.name = "Acme Editor 2"; })},
            {"altNames", with([](InstalledApp& a) { a.altNames.clear(); })},
            {"bundleURL", with([](InstalledApp& a) { a.bundleURL = "/Applications/Acme.app"; })},
            {"version", with([](InstalledApp& a) { a.version = "2.2"; })},
            {"version absent", with([](InstalledApp& a) { a.version.reset(); })},
        }});
}

// One parameter: a bundle identifier and whether it must count as Apple's.
struct AppleCase {
    const char* bundleID;
    bool isApple;
};

// Prints the identifier in quotes so the empty one is visible in failure messages.
void PrintTo(const AppleCase& c, std::ostream* out) {
    *out << '"' << c.bundleID << '"';
}

class InstalledAppIsAppleApp : public testing::TestWithParam<AppleCase> {};

// Apple's namespace is "com.apple" itself and what lies under it, a full
// stop further; nothing else that happens to start with the same letters.
TEST_P(InstalledAppIsAppleApp, IsAppleIdentifierOrUnderIt) {
    InstalledApp app = editor();
    app.bundleID = GetParam().bundleID;
    // The member isAppleApp and the static isAppleIdentifier must agree on every case.
    EXPECT_EQ(app.isAppleApp(), GetParam().isApple) << app.bundleID;
    EXPECT_EQ(InstalledApp::isAppleIdentifier(app.bundleID), GetParam().isApple) << app.bundleID;
}

// "com.apple." counts because the prefix is followed by a full stop; "com.apple2" and
// "com.applesauce.app" only share letters, and the capitalised and embedded cases show the match
// is case-sensitive and anchored at the start.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, InstalledAppIsAppleApp,
    testing::Values(AppleCase{"com.apple.Safari", true}, AppleCase{"com.apple.", true},
                    AppleCase{"com.apple", true}, AppleCase{"com.apple2", false},
                    AppleCase{"com.appl", false}, AppleCase{"Com.Apple.Safari", false},
                    AppleCase{"com.applesauce.app", false}, AppleCase{"org.com.apple.tool", false},
                    AppleCase{"", false}));

} // namespace
} // namespace dustwick
