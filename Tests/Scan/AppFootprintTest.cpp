// SPDX-License-Identifier: MIT
#include "Scan/AppFootprint.h"

#include "Scan/AppFootprintCache.h"
#include "Scan/FileSize.h"
#include "Scan/LeftoverScanner.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using enum Confidence;
using test::MacTree;
using testing::ElementsAre;

// Builds a caches-kind leftover for the tables below. A `std::nullopt` size stands for an item
// whose size could not be measured, and confidence defaults to `high`.
LeftoverItem item(const char* url, std::optional<std::int64_t> size, Confidence confidence = high) {
    return {url, LeftoverKind::caches, confidence, size, std::nullopt};
}

// The total adds the bundle size to every item's known size, whatever its confidence. In the first
// case that is 100 + 50 + 25 = 175: the unsized "/b" adds nothing but makes the result incomplete.
// An unknown bundle size, an unreadable location or a bundle-only footprint also makes it
// incomplete.
TEST(AppFootprint, TotalsCountEveryItemAndMarkWhatMayBeTooSmall) {
    struct Case {
        const char* name;
        AppFootprint footprint;
        std::int64_t total;
        bool incomplete;
        const char* text;
    };
    // In the expected text a complete result prints the size alone and a finished but incomplete
    // one gets the "≥ " prefix. A bundle-only one gets a trailing ellipsis instead. The formatted
    // sizes follow FileSize: 1500 bytes show as "2 KB", 1,500,000 as "1.5 MB", and 0 as "Zero KB".
    const std::vector<Case> cases = {
        {"AnItemWithoutSize",
         AppFootprint(100, {item("/a", 50), item("/b", std::nullopt), item("/c", 25, low)}, {},
                      false),
         175, true, "\u2265 175 bytes"},
        {"NoBundleSizeNoItems", AppFootprint(std::nullopt, {}, {}, false), 0, true,
         "\u2265 Zero KB"},
        {"AnUnreadableLocation", AppFootprint(1000, {item("/a", 500)}, {"/x"}, false), 1500, true,
         "\u2265 2 KB"},
        {"Complete", AppFootprint(1'000'000, {item("/a", 500'000, low)}, {}, false), 1'500'000,
         false, "1.5 MB"},
        // Provisional: the leftovers are still being scanned; never a "≥ ".
        {"BundleOnlyWithoutSize", AppFootprint(std::nullopt, {}, {}, true), 0, true,
         "Zero KB\u2026"},
        {"BundleOnly", AppFootprint(4096, {}, {"/x"}, true), 4096, true, "4 KB\u2026"},
    };
    // Streaming the case name after each expectation tells which table row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(c.footprint.totalSize(), c.total) << c.name;
        EXPECT_EQ(c.footprint.isIncomplete(), c.incomplete) << c.name;
        EXPECT_EQ(c.footprint.formattedSize(), c.text) << c.name;
    }
}

TEST(AppFootprint, UnreadableLocationsAreKeptOnceInPathOrder) {
    // The duplicate "/b" is dropped. "/B" comes first because an upper-case letter sorts before
    // any lower-case one, and "/a" sorts before its own child "/a/x".
    const AppFootprint footprint(0, {}, {"/b", "/a", "/b", "/B", "/a/x"}, false);
    EXPECT_THAT(footprint.unreadableURLs(), ElementsAre("/B", "/a", "/a/x", "/b"));
    // Paths order by their NFC forms: a decomposed name sorts where its
    // composed spelling does. Only identical paths are duplicates; two
    // spellings of one path keep both, in byte order.
    const AppFootprint accents(
        0, {}, {"/\u00e9t\u00e9", "/e\u0301a", "/\u00e9b", "/e\u0301a", "/\u00e9a"}, false);
    EXPECT_THAT(accents.unreadableURLs(),
                ElementsAre("/e\u0301a", "/\u00e9a", "/\u00e9b", "/\u00e9t\u00e9"));
}

// Measures against a fake Mac tree twice, first with everything readable, then as a user who
// cannot open two folders. This shows that unreadable parts are left out of the sizes and listed
// instead.
TEST(AppFootprint, ScanMeasuresTheBundleAndTheLeftovers) {
    MacTree mac;
    const fs::path bundle =
        mac.app("/Applications/Acme Editor.app", {.bundleID = "com.acme.editor"});
    mac.file("/Applications/Acme Editor.app/Contents/MacOS/acme", 8192);
    mac.file("/Applications/Acme Editor.app/Contents/Resources/closed/icon", 4096);
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);
    mac.file("~/Library/Caches/com.acme.editor/data", 8192);
    mac.file("~/Library/Caches/com.acme.editor/closed/secret", 4096);
    const InstalledApp app{"com.acme.editor", "Acme Editor", {}, bundle, "1.0"};
    // What the file system gives the small Info.plist: a block, or nothing
    // where small files are stored inline.
    struct stat status {};
    // The expected sizes count allocated 512-byte blocks, which is what `st_blocks` reports. The
    // Info.plist that `mac.app` wrote is therefore measured the same way instead of being assumed
    // to be a fixed size.
    ASSERT_EQ(::stat((bundle / "Contents/Info.plist").c_str(), &status), 0);
    const std::int64_t infoPlist = static_cast<std::int64_t>(status.st_blocks) * 512;

    // Before anything is closed, everything is readable.
    const auto complete =
        AppFootprint::scan(app, {app.identity()}, LeftoverScanner::forCurrentUser(mac.locations()))
            .value();
    // Two bundle files of 8192 and 4096 bytes plus the Info.plist.
    EXPECT_EQ(complete.bundleSize(), 8192 + 4096 + infoPlist);
    EXPECT_THAT(complete.unreadableURLs(), testing::IsEmpty());
    EXPECT_FALSE(complete.isBundleOnly());
    // The bundle plus the three leftover files: the preferences plist (4096), the cache data
    // (8192) and the cache's closed secret (4096).
    EXPECT_EQ(complete.totalSize(), 8192 + 4096 + infoPlist + 4096 + 8192 + 4096);
    EXPECT_FALSE(complete.isIncomplete());

    // The unprivileged user cannot read the two closed folders.
    test::closeToUnprivilegedUser(
        mac.real("/Applications/Acme Editor.app/Contents/Resources/closed"), fs::perms(0700));
    test::closeToUnprivilegedUser(mac.real("~/Library/Caches/com.acme.editor/closed"),
                                  fs::perms(0700));
    // The text is built inside the lambda and returned as a string, so the comparison runs here,
    // under the test's own user.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        const auto footprint = AppFootprint::scan(app, {app.identity()},
                                                  LeftoverScanner::forCurrentUser(mac.locations()))
                                   .value();
        std::string text = footprint.formattedSize() + "\n";
        // Each item prints its path relative to the fixture folder, with -1 where its size is
        // unknown.
        for (const LeftoverItem& leftover : footprint.items())
            text += leftover.url.lexically_relative(mac.fixtureFolder()).string() + " " +
                    std::to_string(leftover.sizeBytes.value_or(-1)) + "\n";
        for (const fs::path& url : footprint.unreadableURLs())
            text += "unreadable " + url.lexically_relative(mac.fixtureFolder()).string() + "\n";
        return text;
    });
    // The closed icon (4096) and the closed secret (4096) drop out of the sum, which leaves 8192 +
    // Info.plist + 8192 + 4096. The cache folder appears as one item. The two closed folders are
    // listed in path order, so "home" comes before "root".
    EXPECT_EQ(answer,
              // What could be read of the bundle and of the leftovers.
              "\u2265 " + FileSize::format(8192 + infoPlist + 8192 + 4096) +
                  "\n"
                  "home/Library/Caches/com.acme.editor 8192\n"
                  "home/Library/Preferences/com.acme.editor.plist 4096\n"
                  "unreadable home/Library/Caches/com.acme.editor/closed\n"
                  "unreadable root/Applications/Acme Editor.app/Contents/Resources/closed\n");
}

// Stopped while the leftovers are scanned, or while the bundle is measured
// after them, the footprint answers that it was stopped.
TEST(AppFootprint, AStoppedScanAnswersStopped) {
    MacTree mac;
    const fs::path bundle =
        mac.app("/Applications/Acme Editor.app", {.bundleID = "com.acme.editor"});
    // A hundred resource files keep the bundle measurement going over several progress reports, so
    // a stop can land inside it.
    for (int i = 0; i < 100; ++i)
        mac.file("/Applications/Acme Editor.app/Contents/Resources/r" + std::to_string(i), 4096);
    mac.file("~/Library/Preferences/com.acme.editor.plist", 4096);
    const InstalledApp app{"com.acme.editor", "Acme Editor", {}, bundle, "1.0"};
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(mac.locations());

    // The items the leftover scan visits; the bundle's measurement, which
    // reports in steps of a few dozen items, follows.
    std::int64_t leftovers = 0;
    // A first, unstopped run of the leftover scan alone counts how many items it reports. That
    // count places the stop points below.
    ASSERT_TRUE(scanner.scan(app.identity(), {app.identity()}, true, {},
                             {.progress = [&](std::int64_t items) { leftovers += items; }}));
    ASSERT_GT(leftovers, 0);

    // The three stop points are: 0 stops before anything starts, 1 stops during the leftover scan,
    // and `leftovers + 1` lets the leftover scan finish and stops during the bundle measurement
    // that follows.
    for (std::int64_t stopAfter : {std::int64_t{0}, std::int64_t{1}, leftovers + 1}) {
        std::stop_source source;
        if (stopAfter == 0)
            source.request_stop();
        std::int64_t visited = 0;
        const auto footprint =
            AppFootprint::scan(app, {app.identity()}, scanner,
                               {.stop = source.get_token(), .progress = [&](std::int64_t items) {
                                    // Progress arrives in batches, so `visited` may jump past
                                    // `stopAfter`. Comparing with `>=` still stops at the first
                                    // report that reaches it.
                                    if ((visited += items) >= stopAfter)
                                        source.request_stop();
                                }});
        // A stopped scan yields no footprint at all, not a partial one, and its error is
        // `Stopped`.
        ASSERT_FALSE(footprint) << stopAfter;
        EXPECT_EQ(footprint.error(), Stopped{});
    }
}

// The cache of footprints and its tickets.

AppFootprint footprintOfSize(std::int64_t size) {
    // A complete footprint with only a bundle size, so its total equals `size` and tells which
    // publish was stored.
    return AppFootprint(size, {}, {}, false);
}

// Reads what the cache holds for `bundleID` as a total size, with `std::nullopt` where nothing is
// stored.
std::optional<std::int64_t> storedSize(const AppFootprintCache& cache,
                                       const std::string& bundleID) {
    const auto footprint = cache[bundleID];
    if (footprint == nullptr)
        return std::nullopt;
    return footprint->totalSize();
}

TEST(AppFootprintCache, OnlyTheNewestTicketOfAnApplicationPublishes) {
    AppFootprintCache cache;
    // Every `beginScan` call draws its revision from one counter shared by all applications.
    const auto first = cache.beginScan("com.acme.editor");
    const auto other = cache.beginScan("com.acme.notes");
    EXPECT_EQ(storedSize(cache, "com.acme.editor"), std::nullopt);
    EXPECT_TRUE(cache.publish(footprintOfSize(1), first));
    const auto second = cache.beginScan("com.acme.editor");
    // `first` and `other` took the two revisions before this one, so the editor's second ticket is
    // 3 even though it is only the editor's second scan.
    EXPECT_EQ(second.revision, 3u);

    EXPECT_FALSE(cache.isCurrent(first));
    // The superseded ticket is refused, and the footprint it published earlier stays stored.
    EXPECT_FALSE(cache.publish(footprintOfSize(2), first));
    EXPECT_EQ(storedSize(cache, "com.acme.editor"), 1);
    EXPECT_TRUE(cache.publish(footprintOfSize(3), second));
    EXPECT_TRUE(cache.publish(footprintOfSize(4), second)); // a ticket publishes again
    EXPECT_EQ(storedSize(cache, "com.acme.editor"), 4);
    // The other application's ticket is untouched by the editor's.
    EXPECT_TRUE(cache.isCurrent(other));
    EXPECT_TRUE(cache.publish(footprintOfSize(5), other));
    EXPECT_EQ(storedSize(cache, "com.acme.notes"), 5);
    // A ticket with a revision it was never issued with is not current.
    EXPECT_FALSE(cache.isCurrent({"com.acme.editor", 2}));
}

TEST(AppFootprintCache, ResetRefusesEveryEarlierTicketAndRevisionsGoOn) {
    AppFootprintCache cache;
    const auto editor = cache.beginScan("com.acme.editor");
    const auto notes = cache.beginScan("com.acme.notes");
    ASSERT_TRUE(cache.publish(footprintOfSize(1), editor));
    ASSERT_TRUE(cache.publish(footprintOfSize(2), notes));

    // `reset` drops every stored footprint and makes every ticket issued so far stale.
    cache.reset();

    EXPECT_EQ(storedSize(cache, "com.acme.editor"), std::nullopt);
    EXPECT_EQ(storedSize(cache, "com.acme.notes"), std::nullopt);
    EXPECT_FALSE(cache.publish(footprintOfSize(3), editor));
    EXPECT_FALSE(cache.isCurrent(notes));
    const auto next = cache.beginScan("com.acme.editor");
    // Revisions continue past the reset and do not restart. If they restarted, a new ticket could
    // repeat the revision of one issued before the reset, and that old ticket would publish again.
    EXPECT_EQ(next.revision, notes.revision + 1);
    EXPECT_TRUE(cache.publish(footprintOfSize(4), next));
    EXPECT_EQ(storedSize(cache, "com.acme.editor"), 4);
}

// What a lookup answered stays what it was while the cache changes, as it
// does while a coroutine that holds it is suspended.
TEST(AppFootprintCache, ALookedUpFootprintOutlivesLaterChanges) {
    AppFootprintCache cache;
    const auto ticket = cache.beginScan("com.acme.editor");
    ASSERT_TRUE(cache.publish(
        AppFootprint(100, {item("/a", 50), item("/b", 25)}, {"/closed"}, false), ticket));
    // The lookup hands back a shared handle, not a reference into the map. It stays valid when the
    // entry is replaced, the map rehashes or the cache is reset.
    const auto held = cache[std::string("com.acme.editor")];
    ASSERT_NE(held, nullptr);

    ASSERT_TRUE(cache.publish(footprintOfSize(1), ticket)); // replaces it
    EXPECT_EQ(storedSize(cache, "com.acme.editor"), 1);
    for (int i = 0; i < 100; ++i) // the map grows and rehashes
        static_cast<void>(cache.beginScan("com.acme.app" + std::to_string(i)));
    cache.reset();

    // The held footprint still reports its own contents: 100 + 50 + 25 = 175.
    EXPECT_EQ(held->totalSize(), 175);
    EXPECT_EQ(held->items().size(), 2u);
    EXPECT_THAT(held->unreadableURLs(), ElementsAre("/closed"));
    EXPECT_EQ(cache[std::string("com.acme.editor")], nullptr);
}

} // namespace
} // namespace dustwick
