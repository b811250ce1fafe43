// SPDX-License-Identifier: MIT
#include "Remove/RemovalFailure.h"

#include "Remove/Trasher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using Reason = RemovalFailure::Reason;
using testing::ElementsAre;
using testing::IsEmpty;

// Bundle failures name this path by its last component, so every bundle case below reads
// "Tern.app".
const std::filesystem::path bundle = "/Applications/Tern.app";
// A system item: lines that count skipped items do not name it, and the other lines name it by its
// last component, com.example.tern.plist.
const std::filesystem::path daemonJob = "/Library/LaunchDaemons/com.example.tern.plist";
// Detail shared by the systemItemNotForHelper and bundleNotForHelper cases, where the line adds a
// full stop after it.
const std::string notServed =
    "the Dustwick helper works only under the system root /, not under /tmp/mac";

// Each reason's line, word for word as users and scripts read it.
TEST(RemovalFailureTest, EveryReasonHasItsLine) {
    // Each case pairs one failure with its exact text, so line() and a one-element lines() are
    // both checked against the same string.
    const struct {
        RemovalFailure failure;
        std::string line;
    } cases[] = {
        {{bundle, Reason::notMoved, "You don\u2019t have permission to move \u201cTern.app\u201d."},
         "Tern.app: You don\u2019t have permission to move \u201cTern.app\u201d."},
        {{daemonJob, Reason::helperNotEnabled, {}},
         "1 system items skipped \u2014 enable the Dustwick helper first."},
        {{daemonJob, Reason::systemItemNotForHelper, notServed},
         "1 system items skipped \u2014 " + notServed + "."},
        {{bundle, Reason::bundleNotForHelper, notServed},
         "Tern.app: not moved \u2014 " + notServed + "."},
        {{bundle, Reason::linkedBundle, "/Volumes/Apps/Tern.app"},
         "Tern.app: it is a link to /Volumes/Apps/Tern.app; remove the application there."},
        {{daemonJob, Reason::helperRefused, "not a regular file or directory"},
         "com.example.tern.plist: not a regular file or directory"},
        {{daemonJob, Reason::helperUnreachable, "helper connection failed"},
         "com.example.tern.plist: helper connection failed"},
        {{daemonJob, Reason::partlyHandedOver, "moved to the Trash; 2 items still owned by root"},
         "com.example.tern.plist: moved to the Trash; 2 items still owned by root"},
        {{bundle, Reason::notAuthorized,
          "not authorized: no administrator's password was accepted"},
         "1 items not moved \u2014 not authorized: no administrator's password was accepted."},
        // A bundle URL with a trailing slash is named by its last component.
        {{"/Applications/Tern.app/", Reason::notMoved, "gone"}, "Tern.app: gone"},
    };
    // With one failure, lines() must equal line(): a counting reason with a count of one still
    // reads "1 system items skipped", never an item's name.
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.line(), c.line);
        EXPECT_THAT(RemovalFailure::lines({c.failure}), ElementsAre(c.line));
    }
}

// Covers all nine reasons listed; isMoved holds for partlyHandedOver alone, and an empty detail
// does not change that.
TEST(RemovalFailureTest, OnlyAPartialHandOverLeavesTheItemInTheTrash) {
    for (const Reason reason :
         {Reason::notMoved, Reason::helperNotEnabled, Reason::systemItemNotForHelper,
          Reason::bundleNotForHelper, Reason::linkedBundle, Reason::helperRefused,
          Reason::helperUnreachable, Reason::partlyHandedOver, Reason::notAuthorized})
        EXPECT_EQ((RemovalFailure{bundle, reason, {}}.isMoved()),
                  reason == Reason::partlyHandedOver);
}

// System items skipped alike share one line that counts them; every other
// failure has a line of its own, and the lines keep the failures' order.
TEST(RemovalFailureTest, SkippedSystemItemsShareALineThatCountsThem) {
    // Three helperNotEnabled items at different paths: the count depends on the reason and the
    // detail, not on where the items are.
    const RemovalFailure caches{"/Library/Caches/com.example.tern", Reason::helperNotEnabled, {}};
    const RemovalFailure job{daemonJob, Reason::helperNotEnabled, {}};
    const RemovalFailure support{"/Library/Application Support/Tern", Reason::helperNotEnabled, {}};
    // The same helperRefused failure used twice; lines() does not merge identical failures of a
    // reason that names its item.
    const RemovalFailure refusedTwice{daemonJob, Reason::helperRefused, "cannot open /Library"};
    // Same reason but different details: each detail gets its own counted line.
    const RemovalFailure otherRoot{daemonJob, Reason::systemItemNotForHelper, notServed};
    const RemovalFailure notServedHere{daemonJob, Reason::systemItemNotForHelper,
                                       "the Dustwick helper does not serve this program"};

    // No failures give no lines, not an empty line.
    EXPECT_THAT(RemovalFailure::lines({}), IsEmpty());
    // The three adjacent skipped items become one line counting 3, ahead of the notMoved line, so
    // lines keep the order in which the failures came.
    EXPECT_THAT(RemovalFailure::lines({caches, job, support, {bundle, Reason::notMoved, "gone"}}),
                ElementsAre("3 system items skipped \u2014 enable the Dustwick helper first.",
                            "Tern.app: gone"));
    // otherRoot twice counts 2; notServedHere has the same reason with another detail, so it
    // starts its own line counting 1.
    EXPECT_THAT(RemovalFailure::lines({otherRoot, otherRoot, notServedHere}),
                ElementsAre("2 system items skipped \u2014 " + notServed + ".",
                            "1 system items skipped \u2014 the Dustwick helper does not serve "
                            "this program."));
    // Two identical refusals still give two lines.
    EXPECT_THAT(RemovalFailure::lines({refusedTwice, refusedTwice}),
                ElementsAre("com.example.tern.plist: cannot open /Library",
                            "com.example.tern.plist: cannot open /Library"));
    // Only adjacent failures merge: caches and job match, but otherRoot between them splits them
    // into two lines counting 1 each, not one line counting 2.
    EXPECT_THAT(RemovalFailure::lines({caches, otherRoot, job}),
                ElementsAre("1 system items skipped \u2014 enable the Dustwick helper first.",
                            "1 system items skipped \u2014 " + notServed + ".",
                            "1 system items skipped \u2014 enable the Dustwick helper first."));
    // notAuthorized counts a system item and the bundle together as items, so the line reads "2
    // items not moved" with the shared detail.
    const RemovalFailure refused{daemonJob, Reason::notAuthorized, "not authorized: dismissed"};
    const RemovalFailure bundleRefused{bundle, Reason::notAuthorized, "not authorized: dismissed"};
    EXPECT_THAT(RemovalFailure::lines({refused, bundleRefused}),
                ElementsAre("2 items not moved \u2014 not authorized: dismissed."));
}

// A failed move of a screen's item (the window's cleans): named by its name
// where it has one (a developer cache's title), by its last component
// otherwise, followed by the Trash's description of the failure.
TEST(RemovalFailureTest, AFailedMoveNamesTheItemByItsNameOrItsLastComponent) {
    // The detail is the trasher's own wording for a protected path, and the line shows it
    // unchanged after the item's name.
    const std::string protectedFolder =
        Trasher::localizedDescription(TrashError::protectedPath("/Users/someone/.npm/_cacache"));
    // No name is given, so the line falls back to the URL's last component, org.gone.app.
    EXPECT_EQ((RemovalFailure{.url = "/Users/someone/Library/Caches/org.gone.app",
                              .detail = "permission denied"}
                   .line()),
              "org.gone.app: permission denied");
    // A given name wins over the last component: "npm cache" is shown, not "_cacache".
    EXPECT_EQ((RemovalFailure{.url = "/Users/someone/.npm/_cacache",
                              .detail = protectedFolder,
                              .name = "npm cache"}
                   .line()),
              "npm cache: The operation couldn\u2019t be completed: protected folders are never "
              "moved.");
}

} // namespace
} // namespace dustwick
