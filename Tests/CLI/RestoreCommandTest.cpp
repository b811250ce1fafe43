// SPDX-License-Identifier: MIT
// `history` and `restore`, run end to end on fixture Macs after `trash` and
// `remove` recorded their removals: the documents, the question on a
// terminal and its refusal without one, the dry run, and the disk after
// every run.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Support/FakeLaunchctl.h"
#include "Support/FileContents.h"
#include "Support/ScopedEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;

// Each test starts after one `trash` run moved two home-folder files, notes then draft, to the
// fixture's Trash, so `history` holds a single removal of two items, in that order, for the test
// to work on.
class RestoreCommandTest : public testing::Test {
protected:
    // ASSERT here ends the test before its body if `trash` failed, and the empty error stream
    // means the later exact comparisons of `err` see only the command under test.
    void SetUp() override {
        notes = mac.file("~/Documents/notes.txt", "my notes");
        draft = mac.file("~/Documents/Drafts/draft.txt", "a draft");
        const auto moved = runCli({"trash", notes.string(), draft.string()});
        ASSERT_EQ(moved.exitStatus, 0) << moved.err;
        ASSERT_THAT(moved.err, IsEmpty());
    }

    // Where an item lies in the fixture's Trash; the tests expect each file to keep its own name
    // there, so notes.txt is found as notes.txt.
    fs::path trash(const std::string& name) const { return mac.locations().trashFolder() / name; }

    // The id of the only recorded removal, as `history` lists it.
    std::string recordedID() const {
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void; with no entry an empty ID comes back and the count check reports the failure,
        // where at(0) would throw.
        const json history = runCli({"--json", "history"}).json();
        EXPECT_EQ(history.size(), 1u) << history;
        return history.empty() ? "" : history.at(0).at("id").get<std::string>();
    }

    // Checks that a run moved nothing: both original places stay empty and both Trash copies keep
    // the content SetUp wrote.
    void expectStillInTrash() const {
        EXPECT_FALSE(fs::exists(notes));
        EXPECT_FALSE(fs::exists(draft));
        EXPECT_EQ(test::readFile(trash("notes.txt")), "my notes");
        EXPECT_EQ(test::readFile(trash("draft.txt")), "a draft");
    }

    test::CliMacTree mac;
    test::ScopedEnvironment environment;
    // Real paths of the two files; the JSON reports these exact strings, while the text form shows
    // them under ~.
    fs::path notes;
    fs::path draft;
};

// Deleting draft's Trash copy turns its `inTrash` false while the removal stays listed for notes.
TEST_F(RestoreCommandTest, HistoryListsEachMovedItemWithWhetherItIsStillInTheTrash) {
    fs::remove(trash("draft.txt"));
    // A record of the journal's that cannot be read is named and skipped.
    const fs::path journal =
        mac.real("~/Library/Application Support/dev.fenmoor.dustwick/Removals");
    // Named like a record ID, holding cut-off JSON.
    test::writeFile(journal / "20000101T000000Z-00000000.json", "{");

    const auto result = runCli({"--json", "history"});

    EXPECT_EQ(result.exitStatus, 0);
    // The skip goes to stderr with the record's full path, yet the run still exits 0 and lists the
    // readable removal.
    EXPECT_EQ(result.err, "dustwick-cli: history: skipped " +
                              (journal / "20000101T000000Z-00000000.json").string() +
                              ": it is not JSON\n");
    json history = result.json();
    ASSERT_EQ(history.size(), 1u) << history;
    EXPECT_THAT(history[0].at("id").get<std::string>(),
                testing::MatchesRegex("[0-9]{8}T[0-9]{6}Z-[0-9a-f]{8}"));
    EXPECT_THAT(history[0].at("time").get<std::string>(),
                testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
    // ID and time change from run to run, so they are checked by pattern above and erased before
    // the exact comparison of what is left.
    history[0].erase("id");
    history[0].erase("time");
    // A `trash` run records its command as `what` and no bundle ID; items keep the order their
    // paths were given in, notes then draft.
    EXPECT_EQ(history[0], json({{"what", "dustwick-cli trash"},
                                {"bundleID", nullptr},
                                {"items",
                                 {{{"path", notes.string()},
                                   {"trashedPath", trash("notes.txt").string()},
                                   {"throughHelper", false},
                                   {"inTrash", true}},
                                  {{"path", draft.string()},
                                   {"trashedPath", trash("draft.txt").string()},
                                   {"throughHelper", false},
                                   {"inTrash", false}}}}}));

    const auto text = runCli({"history"});
    // The text form pads each item's state to one width and writes the home folder as ~.
    EXPECT_THAT(text.out, HasSubstr("in the Trash  ~/Documents/notes.txt"));
    EXPECT_THAT(text.out, HasSubstr("gone          ~/Documents/Drafts/draft.txt"));

    // A removal whose items have all left the Trash is not listed again.
    fs::remove(trash("notes.txt"));
    // The JSON form gives an empty array and the text form a single sentence.
    EXPECT_EQ(runCli({"--json", "history"}).json(), json::array());
    EXPECT_EQ(runCli({"history"}).out, "No removals to put back.\n");
}

// Both a closed standard input and a piped "y" are refused with exit 2: an answer counts only from
// a terminal, so only --yes gets past this.
TEST_F(RestoreCommandTest, WithoutATerminalNothingIsPutBackUnlessYesIsGiven) {
    for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("y\n")}) {
        const auto result = runCli({"restore", "--last"}, {.input = input});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(result.err, "dustwick-cli: restore: nothing put back: standard input is no "
                              "terminal to ask on; --yes puts back without asking\n");
    }
    expectStillInTrash();
}

// The text run names the ID; the JSON run names none and still reports that same ID, the only one
// recorded.
TEST_F(RestoreCommandTest, ADryRunShowsWhatWouldBePutBackAndMovesNothing) {
    const std::string id = recordedID();
    // The place of one is taken meanwhile: it would stay in the Trash.
    test::writeFile(draft, "a newer draft");

    const auto text = runCli({"restore", id, "--dry-run"});
    const auto document = runCli({"--json", "restore", "--dry-run"});

    // Exit 1 when the dry run finds that not every item could go back; both forms agree on it.
    EXPECT_EQ(text.exitStatus, 1);
    EXPECT_THAT(text.out, HasSubstr("would put back  ~/Documents/notes.txt"));
    EXPECT_THAT(text.out, HasSubstr("place taken     ~/Documents/Drafts/draft.txt"));
    EXPECT_THAT(text.out, testing::EndsWith("Dry run: 1 item of 2 would be put back.\n"));
    EXPECT_EQ(document.exitStatus, 1);
    // Each item carries its result; placeTaken adds an error naming the occupied path in curly
    // quotes, U+201C and U+201D, and wouldPutBack has a null error.
    EXPECT_EQ(document.json(),
              json({{"id", id},
                    {"dryRun", true},
                    {"items",
                     {{{"path", notes.string()},
                       {"trashedPath", trash("notes.txt").string()},
                       {"result", "wouldPutBack"},
                       {"error", nullptr}},
                      {{"path", draft.string()},
                       {"trashedPath", trash("draft.txt").string()},
                       {"result", "placeTaken"},
                       {"error", "another item is at \u201C" + draft.string() + "\u201D"}}}}}));
    // After both runs notes is still absent, draft keeps the newer content and its Trash copy is
    // unchanged: a dry run moves nothing.
    EXPECT_FALSE(fs::exists(notes));
    EXPECT_EQ(test::readFile(draft), "a newer draft");
    EXPECT_EQ(test::readFile(trash("draft.txt")), "a draft");
}

// Notes' place gets a newer file and draft's whole folder is removed, so one item is blocked and
// the other needs its folder made again.
TEST_F(RestoreCommandTest, PutsBackWhatItCanNeverOverwritingAndSaysWhatStayed) {
    const std::string id = recordedID();
    test::writeFile(notes, "newer notes");
    fs::remove_all(mac.real("~/Documents/Drafts"));

    const auto result = runCli({"--json", "restore", id, "--yes"});

    // Exit 1 for a partial restore; items keep the recorded order, notes at 0 and draft at 1.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    const json items = result.json().at("items");
    EXPECT_EQ(items.at(0).at("result"), "placeTaken");
    EXPECT_EQ(items.at(1).at("result"), "putBack");
    // Never overwriting: the newer file stays and the old content waits in the Trash.
    EXPECT_EQ(test::readFile(notes), "newer notes");
    EXPECT_EQ(test::readFile(trash("notes.txt")), "my notes");
    // Its folder, gone meanwhile, is made again in the home folder.
    EXPECT_EQ(test::readFile(draft), "a draft");

    // Once its place is free, the other follows; the one back already is
    // gone from the Trash.
    fs::remove(notes);
    // The same ID is accepted again; exit stays 1 because only one of the two items goes back on
    // this run.
    const auto again = runCli({"restore", id, "--yes"});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_THAT(again.out, HasSubstr("put back      ~/Documents/notes.txt"));
    EXPECT_THAT(again.out, HasSubstr("already gone  ~/Documents/Drafts/draft.txt"));
    EXPECT_THAT(again.out, testing::EndsWith("1 of 2 items put back.\n"));
    EXPECT_EQ(test::readFile(notes), "my notes");
}

// The "no" run comes first so both items are still in the Trash for the "yes" run; NO_COLOR keeps
// colour codes out of the matched output.
TEST_F(RestoreCommandTest, AsksOnATerminalAndPutsBackOnlyOnYes) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // The answer is typed once the prompt appears; an empty line takes the default N.
        const auto result = test::runCliInTerminal(
            {"restore"}, {{"NO_COLOR", "1"}},
            test::TypedAnswer{"Put back 2 items? [y/N] ", yes ? "y\n" : "\n"});
        EXPECT_THAT(result.out, HasSubstr("dustwick-cli trash, removed "));
        if (yes) {
            EXPECT_EQ(result.exitStatus, 0) << result.out;
            // Output read through a terminal ends its lines with \r\n.
            EXPECT_THAT(result.out, testing::EndsWith("2 of 2 items put back.\r\n"));
            EXPECT_EQ(test::readFile(notes), "my notes");
            EXPECT_EQ(test::readFile(draft), "a draft");
        } else {
            EXPECT_EQ(result.exitStatus, 2) << result.out;
            EXPECT_THAT(result.out, HasSubstr("not confirmed: nothing put back"));
            expectStillInTrash();
        }
    }
}

// Each case must fail as usage, exit 2 with nothing on stdout and nothing moved; StartsWith allows
// more text after the named line.
TEST_F(RestoreCommandTest, MisuseIsAUsageErrorAndMovesNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The unknown-ID case carries --yes so only the lookup can refuse it; `history` takes no
    // --last.
    const std::vector<Case> cases = {
        {{"restore", "a", "b", "--yes"}, "dustwick-cli: restore: unexpected argument 'b'\n"},
        {{"restore", "a", "--last", "--yes"},
         "dustwick-cli: restore: give an ID or '--last', not both\n"},
        {{"--json", "restore", "--last"},
         "dustwick-cli: restore: '--json' needs '--yes' or '--dry-run'\n"},
        {{"restore", "20000101T000000Z-00000000", "--yes"},
         "dustwick-cli: restore: no removal is recorded as '20000101T000000Z-00000000'\n"},
        {{"history", "--last"}, "dustwick-cli: history: unknown option '--last'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto result = runCli(c.arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_THAT(result.err, testing::StartsWith(c.error));
    }
    expectStillInTrash();
}

// `remove` records its removal too: the application comes back whole, and
// is listed again.
TEST(RestoreAfterRemoveTest, PutsBackAnApplicationAndItsLeftovers) {
    // Before any run, the environment points launchctl at the fake and the helper socket at a path
    // in the fixture folder.
    test::CliMacTree mac;
    test::FakeLaunchctl launchctl{mac};
    test::ScopedEnvironment environment;
    environment.set("DUSTWICK_LAUNCHCTL", launchctl.tool().string());
    environment.set("DUSTWICK_HELPER_SOCKET", (mac.fixtureFolder() / "none.socket").string());
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern", .name = "Tern"});
    mac.file("/Applications/Tern.app/Contents/MacOS/Tern", "binary");
    const fs::path preferences = mac.file("~/Library/Preferences/com.example.tern.plist", "prefs");
    const fs::path caches = mac.file("~/Library/Caches/com.example.tern/cache.db", "cache");
    // The listing before removal; after the restore the apps list must equal it exactly.
    const auto listed = runCli({"--json", "apps"}).json();

    const auto removed = runCli({"remove", "com.example.tern", "--all", "--yes"});
    ASSERT_EQ(removed.exitStatus, 0) << removed.err;
    // Removing with --all leaves no application listed.
    ASSERT_EQ(runCli({"--json", "apps"}).json(), json::array());
    const json history = runCli({"--json", "history"}).json();
    ASSERT_EQ(history.size(), 1u);
    // A `remove` record names the application rather than the command, and carries its bundle ID.
    EXPECT_EQ(history[0].at("what"), "Tern");
    EXPECT_EQ(history[0].at("bundleID"), "com.example.tern");

    const auto restored = runCli({"restore", "--last", "--yes"});

    EXPECT_EQ(restored.exitStatus, 0) << restored.err << restored.out;
    EXPECT_EQ(runCli({"--json", "apps"}).json(), listed);
    // The leftovers and the binary inside the bundle come back with their content.
    EXPECT_EQ(test::readFile(preferences), "prefs");
    EXPECT_EQ(test::readFile(caches), "cache");
    EXPECT_EQ(test::readFile(mac.real("/Applications/Tern.app/Contents/MacOS/Tern")), "binary");
}

} // namespace
} // namespace dustwick
