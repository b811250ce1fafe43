// SPDX-License-Identifier: MIT
// The removal as the state runs it: the moves off the UI thread, what each
// ending writes, and a selection changed while the moves run. What is moved
// and the texts of each case are the removal flow's own, tested with it.
#include "Remove/RemovalJournal.h"
#include "Scan/FileSize.h"
#include "StateOnMac.h"
#include "StatePrinters.h"
#include "Support/FileContents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QSignalSpy>
#include <QVariant>
#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using Priority = WorkPools::Priority;

const std::string quillmark = "io.quillmark.Quillmark";
const std::string ferngrid = "com.ferngrid.Ferngrid";

// Quillmark comes with a bundle, preferences, a cache folder and a low-confidence ".beta" cache,
// and Ferngrid is a second listed application. The list is loaded and Quillmark selected before
// each test, so every test starts with Quillmark's scan in place.
class AppStateRemovalTest : public testing::Test {
protected:
    void SetUp() override {
        bundle =
            mac().app("/Applications/Quillmark.app", {.bundleID = quillmark, .name = "Quillmark"});
        // The files hold short strings so that the tests can read them back from the Trash and
        // show that each move kept the contents.
        mac().file("/Applications/Quillmark.app/Contents/MacOS/Quillmark", "binary");
        preferences = mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", "prefs");
        caches = mac().folder("~/Library/Caches/io.quillmark.Quillmark");
        mac().file("~/Library/Caches/io.quillmark.Quillmark/a.db", "cache");
        // Low confidence: found, never selected, never moved.
        beta = mac().folder("~/Library/Caches/io.quillmark.Quillmark.beta");
        mac().file("~/Library/Caches/io.quillmark.Quillmark.beta/b.db", "beta");
        mac().app("/Applications/Ferngrid.app", {.bundleID = ferngrid, .name = "Ferngrid"});
        mac().file("~/Library/Caches/com.ferngrid.Ferngrid/cache.db", 4096);
        // Loading comes before the selection because only a listed application gets scanned when
        // selected.
        fixture.loadApps();
        fixture.select(quillmark);
    }

    test::MacTree& mac() { return fixture.mac; }
    AppState& state() { return *fixture.state; }
    // Moved items land at the Trash's top level under their own names, which the readFile checks
    // below rely on.
    fs::path trash() const { return fixture.mac.locations().trashFolder(); }

    // The scan's leftovers, each with its mark.
    std::vector<std::pair<fs::path, bool>> marks() const {
        // The pairs keep the scan's order of items, which the ElementsAre checks compare exactly.
        std::vector<std::pair<fs::path, bool>> result;
        for (const SelectableItem& row : fixture.state->selection().scan()->items)
            result.emplace_back(row.item.url, row.isSelected);
        return result;
    }

    // The bundle identifiers in the list's own order.
    std::vector<std::string> appIDs() const {
        std::vector<std::string> ids;
        for (const InstalledApp& app : fixture.state->appList().apps())
            ids.push_back(app.bundleID);
        return ids;
    }

    // The note of Quillmark's removal when `count` items moved of a plan of
    // `plannedSize` bytes.
    static QString note(int count, std::int64_t plannedSize) {
        // For example, three items and a plan of plannedSize bytes give "Quillmark moved to the
        // Trash — 3 items, " followed by FileSize::format(plannedSize) and a full stop. The size
        // is the planned one, read before the removal.
        return QString::fromStdString("Quillmark moved to the Trash \u2014 " +
                                      std::to_string(count) + " items, " +
                                      FileSize::format(plannedSize) + ".");
    }

    test::StateOnMac fixture;
    // Set in SetUp; the tests compare these against the scan's rows, the journal's records and the
    // put-back outcome.
    fs::path bundle;
    fs::path preferences;
    fs::path caches;
    fs::path beta;
};

// The count of 3 is the two selected leftovers plus the bundle; the beta cache is unselected and
// stays where it was.
TEST_F(AppStateRemovalTest, MovedBundleLeavesTheNoteAndClearsTheSelectionAndTheList) {
    ASSERT_TRUE(state().selection().scan());
    ASSERT_THAT(marks(), ElementsAre(std::pair(caches, true), std::pair(preferences, true),
                                     std::pair(beta, false)));
    // Read before the removal, since a moved bundle clears the scan.
    const std::int64_t plannedSize = state().selection().scan()->selectedSize();
    QSignalSpy removing(&state(), &AppState::isRemovingChanged);

    QCoro::waitFor(state().removeSelected());

    EXPECT_EQ(state().removal().lastNote(), note(3, plannedSize));
    EXPECT_EQ(state().removal().error(), std::nullopt);
    EXPECT_EQ(state().selectedBundleID(), std::nullopt);
    EXPECT_FALSE(state().selection().scan());
    EXPECT_THAT(appIDs(), ElementsAre(ferngrid));
    EXPECT_FALSE(state().appList().footprints()[quillmark]);
    EXPECT_FALSE(state().removal().isRemoving());
    // One signal for the removal starting and one for it ending.
    EXPECT_EQ(removing.count(), 2); // on, then off
    EXPECT_FALSE(state().removal().needsAppManagement() || state().removal().needsHelper());
    EXPECT_EQ(test::readFile(trash() / "Quillmark.app/Contents/MacOS/Quillmark"), "binary");
    EXPECT_EQ(test::readFile(trash() / "io.quillmark.Quillmark.plist"), "prefs");
    EXPECT_EQ(test::readFile(trash() / "io.quillmark.Quillmark/a.db"), "cache");
    EXPECT_EQ(test::readFile(beta / "b.db"), "beta");
    EXPECT_FALSE(fs::exists(bundle));
    // Recorded, so that it can be put back.
    const auto records = RemovalJournal(fixture.mac.locations()).records().records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].what, "Quillmark");
    EXPECT_EQ(records[0].bundleID, quillmark);
    std::vector<fs::path> recorded;
    for (const TrashedItem& item : records[0].items)
        recorded.push_back(item.path);
    EXPECT_THAT(recorded, ElementsAre(caches, preferences, bundle));
}

// The put-back follows a full removal, so the journal holds Quillmark's record with all three
// items.
TEST_F(AppStateRemovalTest, PutBackListsTheAppAgainAndLeavesATakenPlaceAlone) {
    QCoro::waitFor(state().removeSelected());
    const std::optional<RemovalRecord> record = state().putBack().lastRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bundleID, quillmark);
    // Another file came to one item's place meanwhile.
    mac().file("~/Library/Preferences/io.quillmark.Quillmark.plist", "newer prefs");
    QSignalSpy outcomes(&state().putBack(), &PutBackState::outcomeChanged);

    // The put-back is asked for by the record's id, taken from lastRecord before the place was
    // taken.
    QCoro::waitFor(state().putBack(record->id));

    ASSERT_EQ(outcomes.count(), 1);
    const std::optional<PutBackOutcome>& outcome = state().putBack().outcome();
    ASSERT_TRUE(outcome);
    std::vector<std::pair<fs::path, PutBackItem::Result>> results;
    for (const PutBackItem& item : outcome->items)
        results.emplace_back(item.item.path, item.result);
    using Result = PutBackItem::Result;
    EXPECT_THAT(results, ElementsAre(std::pair(caches, Result::putBack),
                                     std::pair(preferences, Result::placeTaken),
                                     std::pair(bundle, Result::putBack)));
    EXPECT_EQ(test::readFile(preferences), "newer prefs");
    EXPECT_EQ(test::readFile(trash() / "io.quillmark.Quillmark.plist"), "prefs");
    EXPECT_EQ(test::readFile(caches / "a.db"), "cache");
    EXPECT_EQ(test::readFile(bundle / "Contents/MacOS/Quillmark"), "binary");
    EXPECT_THAT(appIDs(), ElementsAre(ferngrid, quillmark));
    // A finished put-back clears both the offer to put back and the removal's note.
    EXPECT_FALSE(state().putBack().lastRecord());
    EXPECT_FALSE(state().removal().lastNote());
    EXPECT_FALSE(state().putBack().isPuttingBack());

    // A record no longer in the journal puts nothing back and says so.
    QCoro::waitFor(state().putBack("19700101T000000Z-gone"));
    EXPECT_TRUE(state().removal().error());
    EXPECT_EQ(outcomes.count(), 1);
}

// With the bundle unticked and the preferences deleted after the scan, only the caches move; the
// failed move's message becomes the error, and the scan stays.
TEST_F(AppStateRemovalTest, KeptBundleShowsWhatIsLeftAndPublishesItsFootprint) {
    state().selection().setBundleSelected(false);
    fs::remove(preferences); // listed by the scan, gone since: its move fails
    const auto bundleSize = state().selection().scan()->appBundleSize;
    ASSERT_TRUE(bundleSize);
    QSignalSpy footprints(&state(), &AppState::footprintsChanged);

    QCoro::waitFor(state().removeSelected());

    EXPECT_EQ(state().removal().error(),
              QStringLiteral("io.quillmark.Quillmark.plist: The file \u201Cio.quillmark.Quillmark"
                             ".plist\u201D doesn\u2019t exist."));
    ASSERT_TRUE(state().selection().scan());
    // The moved caches leave the scan. The preferences stay listed and selected because their move
    // failed, and the beta cache stays unselected.
    EXPECT_THAT(marks(), ElementsAre(std::pair(preferences, true), std::pair(beta, false)));
    EXPECT_FALSE(state().selection().scan()->appBundleSelected);
    EXPECT_EQ(state().selection().scan()->appBundleSize, bundleSize);
    EXPECT_EQ(state().selectedBundleID(), quillmark);
    EXPECT_EQ(state().removal().lastNote(), std::nullopt);
    EXPECT_FALSE(state().removal().isRemoving());
    // The sidebar's size counts what is left.
    EXPECT_EQ(footprints.count(), 1);
    const auto published = state().appList().footprints()[quillmark];
    ASSERT_TRUE(published);
    EXPECT_EQ(published->bundleSize(), bundleSize);
    std::vector<fs::path> left;
    for (const LeftoverItem& item : published->items())
        left.push_back(item.url);
    EXPECT_THAT(left, ElementsAre(preferences, beta));
    EXPECT_EQ(test::readFile(trash() / "io.quillmark.Quillmark/a.db"), "cache");
    EXPECT_TRUE(fs::exists(bundle));
    EXPECT_THAT(appIDs(), ElementsAre(ferngrid, quillmark));
}

// Each case builds its own state, so nothing left by one case reaches the other.
TEST_F(AppStateRemovalTest, RefusedRemovalSetsTheErrorAndMovesNothing) {
    struct Case {
        const char* what;
        std::string bundleID;
        bool running;
        QString error;
    };
    const std::vector<Case> cases = {
        {"Apple's own", "com.apple.TextEdit", false,
         QStringLiteral("Apple applications cannot be removed.")},
        {"running with its bundle selected", quillmark, true,
         QStringLiteral("Quillmark is running. Quit it first.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::StateOnMac refused;
        const fs::path app = refused.mac.app("/Applications/Quillmark.app",
                                             {.bundleID = c.bundleID, .name = "Quillmark"});
        const fs::path leftover =
            refused.mac.file("~/Library/Preferences/" + c.bundleID + ".plist", "prefs");
        // Apple's applications are never listed, so never scanned: the scan
        // is put in place.
        refused.select(c.bundleID);
        // Built by hand: the application at its bundle path and one certain, selected preferences
        // item of 4096 bytes.
        ScanResult scan;
        scan.app = {c.bundleID, "Quillmark", {}, app, std::nullopt};
        scan.items = {
            {{leftover, LeftoverKind::preferences, Confidence::certain, 4096, std::nullopt}, true}};
        // setProperty returns true only for a declared property whose write succeeds, so a failed
        // write stops the case here.
        ASSERT_TRUE(refused.state->setProperty("scan", QVariant::fromValue(std::optional(scan))));
        // The running set decides the second case: Quillmark runs with its bundle selected.
        refused.running->setRunning(c.running ? std::unordered_set{c.bundleID}
                                              : std::unordered_set<std::string>{});
        QSignalSpy removing(refused.state.get(), &AppState::isRemovingChanged);

        QCoro::waitFor(refused.state->removeSelected());

        EXPECT_EQ(refused.state->removal().error(), c.error);
        // No isRemovingChanged signal shows the refusal came before the removal started.
        EXPECT_EQ(removing.count(), 0);
        ASSERT_TRUE(refused.state->selection().scan());
        // The scan's running flag follows the running set as the attempt found it.
        EXPECT_EQ(refused.state->selection().scan()->isAppRunning, c.running);
        EXPECT_EQ(refused.state->selection().scan()->items, scan.items);
        EXPECT_TRUE(fs::exists(app));
        EXPECT_EQ(test::readFile(leftover), "prefs");
        // The Trash folder is never created, so nothing was moved there.
        EXPECT_FALSE(fs::exists(refused.mac.locations().trashFolder()));
    }
}

// An application linked into /Applications is listed and scanned, but its
// bundle never moves: its removal is refused before any leftover goes, even
// with the bundle unticked, and the window says why.
TEST_F(AppStateRemovalTest, ALinkedBundleIsRefusedBeforeAnyLeftoverMoves) {
    // The refusal must hold whether or not the bundle is ticked.
    for (const bool bundleSelected : {true, false}) {
        SCOPED_TRACE(bundleSelected ? "bundle selected" : "bundle unselected");
        test::StateOnMac linked;
        const fs::path target =
            linked.mac.app("~/Tools/Inkwell.app", {.bundleID = "com.example.inkwell"});
        // /Applications/Inkwell.app is a link to the real bundle under ~/Tools.
        linked.mac.link("/Applications/Inkwell.app", "~/Tools/Inkwell.app");
        const fs::path leftover =
            linked.mac.file("~/Library/Preferences/com.example.inkwell.plist", "prefs");
        linked.loadApps();
        linked.select("com.example.inkwell");
        ASSERT_TRUE(linked.state->selection().scan());
        ASSERT_TRUE(linked.state->selection().scan()->isSelected(leftover));
        linked.state->selection().setBundleSelected(bundleSelected);
        QSignalSpy removing(linked.state.get(), &AppState::isRemovingChanged);

        QCoro::waitFor(linked.state->removeSelected());

        // The error names the link by its file name and points at the target's path.
        EXPECT_EQ(linked.state->removal().error(),
                  QString::fromStdString("Inkwell.app: it is a link to " + target.string() +
                                         "; remove the application there."));
        EXPECT_EQ(removing.count(), 0);
        EXPECT_EQ(test::readFile(leftover), "prefs");
        EXPECT_TRUE(fs::exists(target / "Contents/Info.plist"));
        EXPECT_FALSE(fs::exists(linked.mac.locations().trashFolder()));
    }
}

TEST_F(AppStateRemovalTest, SelectionChangedWhileTheMovesRunIsLeftAlone) {
    const std::int64_t plannedSize = state().selection().scan()->selectedSize();
    fixture.pools->hold(Priority::standard);
    auto removal = state().removeSelected();
    // The first standard job reads the running applications; after it, the moves are the one job
    // still waiting.
    fixture.pools->runNext(Priority::standard); // the running applications
    ASSERT_EQ(fixture.pools->waiting(Priority::standard), 1u);
    // The moves wait on their pool, not on this thread.
    EXPECT_TRUE(state().removal().isRemoving());
    EXPECT_TRUE(fs::exists(bundle));

    // A second press while the first removal runs starts nothing.
    const int started = fixture.pools->started(Priority::standard);
    auto again = state().removeSelected();
    EXPECT_EQ(fixture.pools->started(Priority::standard), started);

    // Ferngrid is selected while the moves wait, so the removal ends under a different selection.
    fixture.select(ferngrid);
    fixture.pools->release(Priority::standard);
    QCoro::waitFor(std::move(removal));
    QCoro::waitFor(std::move(again));

    // The note is still Quillmark's, with the size planned before the moves.
    EXPECT_EQ(state().removal().lastNote(), note(3, plannedSize));
    EXPECT_FALSE(fs::exists(bundle));
    EXPECT_FALSE(fs::exists(preferences));
    EXPECT_THAT(appIDs(), ElementsAre(ferngrid));
    EXPECT_FALSE(state().removal().isRemoving());
    // The removal clears only its own application's selection, and Ferngrid's stays with its scan.
    EXPECT_EQ(state().selectedBundleID(), ferngrid);
    ASSERT_TRUE(state().selection().scan());
    EXPECT_EQ(state().selection().scan()->app.bundleID, ferngrid);
    EXPECT_FALSE(state().isScanning());
}

// The removal keeps the bundle, and another application's scan ends before
// the moves do: the removal's scan must not replace it.
TEST_F(AppStateRemovalTest, ScanOfANewSelectionIsNotReplacedByTheWorkingScan) {
    // With the bundle kept, the removal ends by publishing a scan of what is left.
    state().selection().setBundleSelected(false);
    fixture.pools->hold(Priority::standard);
    auto removal = state().removeSelected();
    // Ferngrid's scan is queued behind the running-applications read, so it runs before the moves
    // end.
    fixture.select(ferngrid);                   // while the running applications are read
    fixture.pools->runNext(Priority::standard); // the running applications: the moves start
    fixture.pools->runNext(Priority::standard); // Ferngrid's scan
    ASSERT_TRUE(state().selection().scan());
    ASSERT_EQ(state().selection().scan()->app.bundleID, ferngrid);
    fixture.pools->release(Priority::standard);
    QCoro::waitFor(std::move(removal));

    EXPECT_FALSE(fs::exists(preferences));
    EXPECT_FALSE(fs::exists(caches));
    EXPECT_EQ(state().selectedBundleID(), ferngrid);
    ASSERT_TRUE(state().selection().scan());
    EXPECT_EQ(state().selection().scan()->app.bundleID, ferngrid);
    // The removed items leave Quillmark's size all the same.
    const auto published = state().appList().footprints()[quillmark];
    ASSERT_TRUE(published);
    // Of the three leftovers, only the unselected one was not moved, so one item remains.
    EXPECT_EQ(published->items().size(), 1u);
    EXPECT_FALSE(state().removal().isRemoving());
}

} // namespace
} // namespace dustwick
