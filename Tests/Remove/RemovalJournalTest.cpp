// SPDX-License-Identifier: MIT
#include "Remove/RemovalJournal.h"

#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/MacTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Each test gets a fresh fake Mac tree and a journal rooted in it, so records and Trash files
// never leak between tests.
class RemovalJournalTest : public testing::Test {
protected:
    // An item in the Trash, as a removal leaves it.
    TrashedItem inTrash(const std::string& name) {
        // The item exists only in the Trash; its original path under Documents is never created,
        // just as after a real removal.
        const fs::path trashed = mac.file("~/.Trash/" + name, "contents of " + name);
        // The identity is read from the trashed file itself, so the journal can later tell whether
        // this exact file is still in the Trash.
        return {mac.real("~/Documents/" + name), trashed, *ItemIdentity::of(trashed), false,
                std::nullopt};
    }

    std::vector<std::string> idsOf(const std::vector<RemovalRecord>& records) const {
        std::vector<std::string> ids;
        for (const RemovalRecord& record : records)
            ids.push_back(record.id);
        return ids;
    }

    test::MacTree mac;
    // Built from the fake tree's locations, so the journal folder lands inside the fake home, as
    // the check in the first test confirms.
    RemovalJournal journal{mac.locations()};
    const std::chrono::system_clock::time_point noon =
        std::chrono::sys_days(std::chrono::year(2025) / 6 / 12) + 12h;
};

TEST_F(RemovalJournalTest, KeepsEachRemovalAsAPrivateFileAndReadsItBackExactly) {
    // Any bytes in a file name.
    TrashedItem odd = inTrash("caf\xE9 \xFF.txt");
    odd.unloadedAgent = "com.example.agent";
    odd.changeTime = 1'749'729'600'123'456'789;
    TrashedItem system = inTrash("system");
    system.throughHelper = true;

    // The added time is 1.5 s past the base time, so the id and ISO time below show whether the
    // half second is dropped or rounded.
    const auto added = journal.add("Tern", "com.example.tern", {odd, system}, noon + 1500ms);

    // The outer result carries an error text on failure; the inner optional is empty when nothing
    // was recorded, which is what an empty item list gives below.
    ASSERT_TRUE(added && *added) << (added ? "" : added.error());
    const RemovalRecord& record = **added;
    // Seconds read 01, not 02: the extra 500 ms is truncated. The eight hex digits keep ids made
    // in the same second apart.
    EXPECT_THAT(record.id, testing::MatchesRegex("20250612T120001Z-[0-9a-f]{8}"));
    EXPECT_EQ(record.isoTime(), "2025-06-12T12:00:01Z");
    struct stat status {};
    ASSERT_EQ(::stat(journal.folder().c_str(), &status), 0);
    // Only the owner may read, write or enter the journal folder.
    EXPECT_EQ(status.st_mode & 0777, 0700);
    EXPECT_EQ(journal.folder(),
              mac.real("~/Library/Application Support/dev.fenmoor.dustwick/Removals"));
    // Nothing but the record: no temporary file stays behind.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(journal.folder()))
        files.push_back(entry.path().filename().string());
    EXPECT_THAT(files, ElementsAre(record.id + ".json"));

    const auto listing = journal.records();
    // Reading back must compare equal field for field, including the raw file name bytes, the
    // change time and the helper flag.
    EXPECT_THAT(listing.records, ElementsAre(record));
    EXPECT_THAT(listing.problems, IsEmpty());
    EXPECT_EQ(journal.add("Nothing", std::nullopt, {}, noon), std::nullopt);
}

// The 104 adds use increasing times, so index order is age order and the expected list can be
// built from indices.
TEST_F(RemovalJournalTest, KeepsTheNewestHundredAndDropsRecordsWhoseItemsLeftTheTrash) {
    const TrashedItem kept = inTrash("kept");
    const TrashedItem emptied = inTrash("emptied");
    std::vector<std::string> added;
    for (int index = 0; index < 104; ++index) {
        const auto record =
            journal.add("Removal " + std::to_string(index), std::nullopt,
                        {index == 103 ? emptied : kept}, noon + std::chrono::minutes(index));
        ASSERT_TRUE(record && *record);
        added.push_back((*record)->id);
    }
    // Deleting the Trash copy makes record 103, whose only item this is, count as gone.
    fs::remove(emptied.trashedPath);
    // One with both: listed while either item is still there.
    const auto both = journal.add("Both", std::nullopt, {emptied, kept}, noon + 200min);
    ASSERT_TRUE(both && *both);

    const auto listing = journal.records();

    // Expected is Both, then 102 down to 5: the hundred newest are Both plus 103..5, indices 0..4
    // fall off, and 103 is dropped because its item left the Trash.
    std::vector<std::string> expected{(*both)->id};
    for (int index = 102; index >= 5; --index)
        expected.push_back(added[static_cast<std::size_t>(index)]);
    EXPECT_EQ(idsOf(listing.records), expected);
    // Adding dropped the files too: the records past the hundred and the
    // one whose only item left the Trash.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(journal.folder()))
        ++files;
    // 100 kept minus the emptied one leaves 99 files; the pruning happened on disk, not just in
    // the listing.
    EXPECT_EQ(files, 99u);
}

// Each process claims its record's name by a rename that never replaces,
// so records written at the same second by two processes all stay.
TEST_F(RemovalJournalTest, TwoProcessesRemovingAtOnceBothKeepEveryRecord) {
    constexpr int perProcess = 40;
    const TrashedItem item = inTrash("shared");
    // Returns a callable that owns its own copy of the prefix, so each child process reports its
    // failures as one string, empty when all 40 adds succeeded.
    const auto addMany = [&](const std::string& who) {
        return [&, who] {
            std::string failures;
            for (int index = 0; index < perProcess; ++index) {
                const auto record =
                    journal.add(who + std::to_string(index), std::nullopt, {item}, noon);
                if (!record || !*record)
                    failures += record ? "nothing recorded; " : record.error() + "; ";
            }
            return failures;
        };
    };
    test::ChildProcess first(addMany("first "));
    test::ChildProcess second(addMany("second "));
    EXPECT_EQ(first.result(), "");
    EXPECT_EQ(second.result(), "");

    const auto listing = journal.records();
    std::set<std::string> whats;
    std::set<std::string> ids;
    for (const RemovalRecord& record : listing.records) {
        whats.insert(record.what);
        ids.insert(record.id);
    }
    // 80 distinct names and 80 distinct ids mean no record overwrote another.
    EXPECT_EQ(whats.size(), 2u * perProcess);
    EXPECT_EQ(ids.size(), 2u * perProcess);
    EXPECT_THAT(listing.problems, IsEmpty());
}

TEST_F(RemovalJournalTest, SkipsAndReportsARecordThatCannotBeRead) {
    const auto good = journal.add("Tern", std::nullopt, {inTrash("good")}, noon);
    ASSERT_TRUE(good && *good);
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // Each broken file has a name older than the good record, so all of them sort after it.
    const std::vector<Case> cases = {
        {"20250101T000000Z-00000001.json", "{\"format\": 1, \"time\": ", "it is not JSON"},
        {"20250101T000000Z-00000002.json", "", "it is not JSON"},
        {"20250101T000000Z-00000003.json", R"({"format": 2})", "it has format 2, not 1"},
        {"20250101T000000Z-00000004.json",
         R"({"format": 1, "time": "2025-01-01T00:00:00Z", "what": "X", "bundleID": null})",
         "\u201Citems\u201D is missing"},
        {"20250101T000000Z-00000005.json",
         R"({"format": 1, "time": "yesterday", "what": "X", "bundleID": null, "items": []})",
         "\u201Ctime\u201D is not a UTC time"},
        {"20250101T000000Z-00000006.json",
         R"({"format": 1, "time": "2025-01-01T00:00:00Z", "what": "X", "bundleID": null,
             "items": [{"path": "/a", "trashedPath": "/b", "device": -1, "inode": 2,
                        "throughHelper": false, "launchAgent": null}]})",
         "\u201Cdevice\u201D is not a whole number"},
    };
    std::vector<RemovalJournal::Problem> expected;
    for (const Case& c : cases) {
        test::writeFile(journal.folder() / c.name, c.text);
        expected.push_back({journal.folder() / c.name, c.reason});
    }
    // Newest first, as the records.
    std::reverse(expected.begin(), expected.end());
    // A folder where a record should be is reported too.
    fs::create_directory(journal.folder() / "20240101T000000Z-00000000.json");
    // The reason here is the system's error text from trying to read a folder as a file.
    expected.push_back({journal.folder() / "20240101T000000Z-00000000.json", "Is a directory"});

    const auto listing = journal.records();

    // Broken files are skipped, not fatal: the good record is still listed.
    EXPECT_THAT(listing.records, ElementsAre(**good));
    EXPECT_EQ(listing.problems, expected);
    std::vector<RemovalJournal::Problem> problems;
    EXPECT_EQ(journal.find("", problems), **good);
    // A record that exists on disk but cannot be parsed is not found by its id.
    EXPECT_EQ(journal.find("20250101T000000Z-00000003", problems), std::nullopt);
}

} // namespace
} // namespace dustwick
