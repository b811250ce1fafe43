// SPDX-License-Identifier: MIT
#include "Remove/PutBack.h"

#include "FakeHelper.h"
#include "Remove/RemovalFlow.h"
#include "Remove/RemovalJournal.h"
#include "Remove/Trasher.h"
#include "Support/FakeLaunchctl.h"
#include "Support/FileContents.h"
#include "Support/MacTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using Result = PutBackItem::Result;
using testing::ElementsAre;
using testing::IsEmpty;

// Everything below `folder` but the Trash and the application's own
// folder, links not followed: relative path → the hash of the contents,
// "(folder)" or the link's target. Equal snapshots: every item is back at
// its place, byte for byte, and nothing else is there.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keys are paths relative to `folder`, and std::map keeps them sorted, so two snapshots
    // compare entry by entry. std::hash is only stable within one run, which is all the
    // before-and-after comparison needs.
    std::map<std::string, std::string> result;
    auto entry = fs::recursive_directory_iterator(folder);
    for (; entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = fs::relative(entry->path(), folder).string();
        // disable_recursion_pending stops the iterator from descending into the skipped folder;
        // `continue` keeps the folder itself out of the result.
        if (name == ".Trash" || entry->path().filename() == "dev.fenmoor.dustwick") {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_symlink())
            result[name] = "-> " + fs::read_symlink(entry->path()).string();
        else if (entry->is_directory())
            result[name] = "(folder)";
        else
            result[name] = std::to_string(std::hash<std::string>{}(test::readFile(entry->path())));
    }
    return result;
}

// Results in the order the outcome lists its items.
std::vector<Result> resultsOf(const PutBackOutcome& outcome) {
    std::vector<Result> results;
    for (const PutBackItem& item : outcome.items)
        results.push_back(item.result);
    return results;
}

class PutBackTest : public testing::Test {
protected:
    PutBackTest() {
        // A bundle plus one item per kind of place: nested support data with a non-ASCII file
        // name, a 9000-byte cache, preferences, a container, a launch agent, and a folder outside
        // the home folder.
        bundle = mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.file("/Applications/Tern.app/Contents/MacOS/Tern", "binary \x01\x02");
        support =
            mac.file("~/Library/Application Support/com.example.tern/library.db", "rows of notes")
                .parent_path();
        mac.file("~/Library/Application Support/com.example.tern/Drafts/één.txt", "draft");
        caches = mac.file("~/Library/Caches/com.example.tern/blob", std::string(9000, 'x'))
                     .parent_path();
        preferences = mac.file("~/Library/Preferences/com.example.tern.plist", "<plist/>");
        container = mac.file("~/Library/Containers/com.example.tern/Data/state", "state");
        // The container item is the Containers/com.example.tern folder, two levels above the file.
        container = container.parent_path().parent_path();
        agent = mac.launchAgent("~/Library/LaunchAgents/com.example.tern.loaded-agent.plist",
                                {.label = "com.example.tern.loaded-agent"});
        systemItem = mac.file("/Library/Application Support/com.example.tern/shared", "shared");
        systemItem = systemItem.parent_path();
    }

    ScanResult scan() const {
        ScanResult result;
        result.app = {"com.example.tern", "Tern", {}, bundle, "1.0"};
        result.appBundleSelected = true;
        const auto selected = [](const fs::path& url, std::optional<LaunchAgentInfo> info = {}) {
            return SelectableItem{
                {url, LeftoverKind::applicationSupport, Confidence::high, 100, std::move(info)},
                true};
        };
        result.items = {selected(support),
                        selected(caches),
                        selected(preferences),
                        selected(container),
                        selected(agent, LaunchAgentInfo{"com.example.tern.loaded-agent", true}),
                        selected(systemItem)};
        return result;
    }

    // The fake launchctl replaces the real tool. The fake helper's operation replaces
    // trashSystemItems, so the /Library item is moved as the helper would move it.
    RemovalServices services() {
        Locations where = mac.locations();
        where.launchctl = launchctl.tool();
        RemovalServices result(where, true,
                               HelperEndpoint::at(HelperConstants::socketPath, where.systemRoot));
        result.trashSystemItems = helper.operation();
        return result;
    }

    // Removes the scan's selection and records it, as the front ends do.
    RemovalRecord removeAndRecord(const ScanResult& what) {
        RemovalOutcome outcome = RemovalFlow::moveSelected(what, services());
        auto record = RemovalJournal(mac.locations())
                          .add(outcome.scan.app.name, outcome.scan.app.bundleID, outcome.trashed);
        EXPECT_TRUE(record && *record) << (record ? "" : record.error());
        // On failure the record is empty, which makes the caller's size assertion fail.
        return record && *record ? **record : RemovalRecord{};
    }

    test::MacTree mac;
    test::FakeLaunchctl launchctl{mac};
    test::FakeHelper helper{mac.locations().home};
    fs::path bundle, support, caches, preferences, container, agent, systemItem;
};

TEST_F(PutBackTest, PutsBackEveryUserItemByteForByteAndListsTheSystemItem) {
    const auto homeBefore = snapshot(mac.home());
    const auto applicationsBefore = snapshot(mac.real("/Applications"));

    const RemovalRecord record = removeAndRecord(scan());
    // Six selected items plus the app bundle, because appBundleSelected is set.
    ASSERT_EQ(record.items.size(), 7u);
    ASSERT_FALSE(fs::exists(caches));
    // A folder of a place that has gone since is made again.
    fs::remove(mac.real("~/Library/Containers"));

    const PutBackOutcome outcome = PutBack::putBack(record, mac.locations(), false);

    EXPECT_EQ(snapshot(mac.home()), homeBefore);
    EXPECT_EQ(snapshot(mac.real("/Applications")), applicationsBefore);
    // Moved by the helper: listed with where it lies, and left there.
    EXPECT_THAT(resultsOf(outcome),
                ElementsAre(Result::systemItem, Result::putBack, Result::putBack, Result::putBack,
                            Result::putBack, Result::putBack, Result::putBack));
    const TrashedItem& system = outcome.items.front().item;
    EXPECT_EQ(system.path, systemItem);
    EXPECT_TRUE(system.throughHelper);
    EXPECT_EQ(system.trashedPath.parent_path(), mac.locations().trashFolder());
    EXPECT_TRUE(system.isInTrash());
    EXPECT_FALSE(fs::exists(systemItem));
    // The agent was recorded as loaded; putting it back does not reload it, so its label is
    // listed.
    EXPECT_THAT(outcome.agentsNotReloaded, ElementsAre("com.example.tern.loaded-agent"));
    // Incomplete because the system item stays in the Trash and the agent was not reloaded.
    EXPECT_FALSE(outcome.isComplete());
}

// Whatever happened between the removal and the put back, nothing is
// overwritten, nothing is reached through a link, and only the item that
// was removed comes back.
TEST(PutBackCasesTest, PutsBackOnlyTheSameItemToAFreePlaceNeverThroughALink) {
    using Meanwhile = std::function<void(test::MacTree&, const TrashedItem&)>;
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        bool dryRun;
        Result expected;
        std::string errorPart; // empty: no error
        bool leftInTrash;
    };
    const Meanwhile nothing = [](test::MacTree&, const TrashedItem&) {};
    // Each case changes the place or the Trash entry after trashing, then states the result, an
    // expected piece of the error message, and whether the entry must stay in the Trash untouched.
    const std::vector<Case> cases = {
        {"nothing happened", nothing, false, Result::putBack, "", false},
        {"a dry run", nothing, true, Result::wouldPutBack, "", true},
        {"its folders went, inside the home folder",
         [](test::MacTree& mac, const TrashedItem&) { fs::remove_all(mac.real("~/Library")); },
         false, Result::putBack, "", false},
        {"a file took its place",
         [](test::MacTree&, const TrashedItem& item) { test::writeFile(item.path, "newer"); },
         false, Result::placeTaken, "another item is at \u201C", true},
        {"a link that leads nowhere took its place, dry run",
         [](test::MacTree&, const TrashedItem& item) { fs::create_symlink("/nowhere", item.path); },
         true, Result::placeTaken, "another item is at \u201C", true},
        {"emptied from the Trash",
         [](test::MacTree&, const TrashedItem& item) { fs::remove_all(item.trashedPath); }, false,
         Result::gone, "", false},
        {"another item of its name in the Trash",
         [](test::MacTree&, const TrashedItem& item) {
             // A file now carries the entry's name, replacing the trashed folder: that is not the
             // removed item, so the result is gone and nothing is moved.
             fs::remove_all(item.trashedPath);
             test::writeFile(item.trashedPath, "someone else's");
         },
         false, Result::gone, "", false},
        {"its folder replaced by a link",
         [](test::MacTree& mac, const TrashedItem&) {
             fs::rename(mac.real("~/Library/Caches"), mac.real("~/Library/Caches.old"));
             fs::create_directory_symlink(mac.folder("~/Elsewhere"), mac.real("~/Library/Caches"));
         },
         false, Result::failed, "passes a symbolic link, which is never followed", true},
        {"its folder's parent replaced by a link, the folder gone",
         [](test::MacTree& mac, const TrashedItem&) {
             fs::rename(mac.real("~/Library"), mac.real("~/Library.old"));
             fs::create_directory_symlink(mac.folder("~/Elsewhere"), mac.real("~/Library"));
         },
         false, Result::failed, "passes a symbolic link, which is never followed", true},
        {"its folder went, outside the home folder",
         [](test::MacTree& mac, const TrashedItem&) { fs::remove_all(mac.real("/Volumes")); },
         false, Result::failed, "only folders inside the home folder are made again", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MacTree mac;
        // Only the case named "outside the home folder" puts the item under /Volumes, where
        // missing folders are not made again.
        const bool outsideHome = std::string_view(c.what).ends_with("outside the home folder");
        const fs::path item = mac.file(outsideHome ? "/Volumes/Data/com.example.tern/blob"
                                                   : "~/Library/Caches/com.example.tern/blob",
                                       "cached bytes")
                                  .parent_path();
        const auto trashed = Trasher::moveToTrash(item, mac.locations());
        ASSERT_TRUE(trashed);
        const RemovalRecord record{"r", {}, "Tern", "com.example.tern", {*trashed}};
        // The blob's bytes before `meanwhile`, so cases that leave the item in the Trash can prove
        // it untouched. The string stays empty when the entry is already gone.
        const std::string trashEntryBefore = fs::exists(trashed->trashedPath / "blob")
                                                 ? test::readFile(trashed->trashedPath / "blob")
                                                 : "";
        c.meanwhile(mac, *trashed);
        // Taken after `meanwhile`: on any result but putBack, the place must keep this type,
        // whether missing, a file or a link.
        const auto placeBefore = fs::symlink_status(item).type();
        // Some cases point links at ~/Elsewhere; an unchanged snapshot shows nothing was written
        // through them.
        const auto elsewhereBefore = snapshot(mac.folder("~/Elsewhere"));

        const PutBackOutcome outcome = PutBack::putBack(record, mac.locations(), c.dryRun);

        ASSERT_EQ(outcome.items.size(), 1u);
        EXPECT_EQ(outcome.items[0].result, c.expected);
        if (c.errorPart.empty()) {
            EXPECT_EQ(outcome.items[0].error, std::nullopt);
        } else {
            ASSERT_TRUE(outcome.items[0].error);
            EXPECT_THAT(*outcome.items[0].error, testing::HasSubstr(c.errorPart));
        }
        // Back means the very bytes at the very place; anything else leaves
        // the place as it was and the item where it lay.
        if (c.expected == Result::putBack) {
            EXPECT_EQ(test::readFile(item / "blob"), "cached bytes");
            // symlink_status so that even a dangling link left at the Trash entry would count as
            // still present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(trashed->trashedPath)));
        } else {
            EXPECT_EQ(fs::symlink_status(item).type(), placeBefore);
        }
        if (c.leftInTrash) {
            EXPECT_EQ(test::readFile(trashed->trashedPath / "blob"), trashEntryBefore);
        }
        EXPECT_EQ(snapshot(mac.folder("~/Elsewhere")), elsewhereBefore);
    }
}

} // namespace
} // namespace dustwick
