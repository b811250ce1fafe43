// SPDX-License-Identifier: MIT
#include "Scan/DevCaches.h"

#include "Scan/FileSize.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// Each entry's key and its path in the home folder, in catalogue order.
const std::vector<std::pair<std::string, std::string>> relativePaths{
    {"xcode-deriveddata", "Library/Developer/Xcode/DerivedData"},
    {"simulator-caches", "Library/Developer/CoreSimulator/Caches"},
    {"swiftpm", "Library/Caches/org.swift.swiftpm"},
    {"npm", ".npm/_cacache"},
    {"pnpm", "Library/pnpm/store"},
    {"yarn", "Library/Caches/Yarn"},
    {"pip", "Library/Caches/pip"},
    {"uv", "Library/Caches/uv"},
    {"cargo", ".cargo/registry/cache"},
    {"go-build", "Library/Caches/go-build"},
    {"homebrew", "Library/Caches/Homebrew"},
    {"cocoapods", "Library/Caches/CocoaPods"},
    {"playwright", "Library/Caches/ms-playwright"},
};

// Entries must come back in the same order as relativePaths, each joined onto the home that is
// passed in rather than the user's own, each with a non-empty detail.
TEST(DevCachesTest, TheCatalogueHasThirteenDistinctEntriesUnderTheGivenHome) {
    const auto locations = DevCaches::catalog("/Users/someone");
    ASSERT_EQ(locations.size(), relativePaths.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        EXPECT_EQ(locations[i].id, relativePaths[i].first);
        EXPECT_EQ(locations[i].url, fs::path("/Users/someone") / relativePaths[i].second);
        EXPECT_FALSE(locations[i].detail.empty()) << locations[i].id;
        names.insert(locations[i].name);
    }
    // The set drops repeated names, so an equal count means that no two entries share a display
    // name.
    EXPECT_EQ(names.size(), locations.size());
    // Only the last entry is compared whole, so its name, its detail text and its path are all
    // pinned.
    EXPECT_EQ(locations.back(),
              (DevCacheLocation{"playwright", "Playwright browsers",
                                "Downloaded browser builds; re-fetched by npx playwright install.",
                                "/Users/someone/Library/Caches/ms-playwright"}));
}

TEST(DevCachesTest, AHomeWithoutCachesGivesNothing) {
    MacTree mac;
    // These files lie near catalogue paths but not at them: ~/.npm/other is beside
    // ~/.npm/_cacache, not inside it.
    mac.file("~/Library/Caches/com.acme.editor/cache.db", 4096);
    mac.file("~/.npm/other", 4096);
    // Whether sizes are computed or not, a home with no catalogue path present gives an empty
    // Findings.
    EXPECT_EQ(DevCaches::present(mac.home(), true).value(), Findings<DevCacheStatus>{});
    EXPECT_EQ(DevCaches::present(mac.home(), false).value(), Findings<DevCacheStatus>{});
}

TEST(DevCachesTest, OnlyTheNpmCache) {
    MacTree mac;
    mac.file("~/.npm/_cacache/index-v5/0a/1b", 4096);
    mac.file("~/.npm/_cacache/content-v2/sha512/ff", 8192);
    // With computeSizes false the entry is still found, but sizeBytes stays nullopt.
    const auto unmeasured = DevCaches::present(mac.home(), false).value().items;
    ASSERT_EQ(unmeasured.size(), 1u);
    EXPECT_EQ(unmeasured[0].id(), "npm");
    EXPECT_EQ(unmeasured[0].location.url, mac.home() / ".npm/_cacache");
    EXPECT_EQ(unmeasured[0].sizeBytes, std::nullopt);

    const auto measured = DevCaches::present(mac.home(), true).value().items;
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].location, unmeasured[0].location);
    // Sizing sums what lies below the cache: 4096 + 8192 = 12288, and the location matches the
    // unsized call.
    EXPECT_EQ(measured[0].sizeBytes, 12288);
}

// Written in reverse, found in catalogue order, all under the given home and
// none under the user's.
TEST(DevCachesTest, EveryEntryOfAnotherHomeInCatalogueOrderWithItsSize) {
    MacTree mac;
    const fs::path other = mac.folder("/Users/other");
    // The loop counts i down from 12 to 0, so the last catalogue entry is written first. Entry i
    // gets (i + 1) × 4096 bytes, so each size tells the entries apart; for example, playwright at
    // i = 12 holds 53248.
    for (std::size_t i = relativePaths.size(); i-- > 0;)
        mac.file(other / relativePaths[i].second / "blob", 4096 * static_cast<std::int64_t>(i + 1));

    const auto found = DevCaches::present(other, true).value().items;
    ASSERT_EQ(found.size(), relativePaths.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(relativePaths[i].first);
        EXPECT_EQ(found[i].id(), relativePaths[i].first);
        EXPECT_EQ(found[i].location.url, other / relativePaths[i].second);
        EXPECT_EQ(found[i].sizeBytes, 4096 * static_cast<std::int64_t>(i + 1));
    }
    // Nothing was written under the fixture's own home, so this shows that present looks only
    // under the home it is given.
    EXPECT_TRUE(DevCaches::present(mac.home(), true).value().items.empty());
}

TEST(DevCachesTest, AnyItemCountsAndLinksAreFollowedToSeeIfItExists) {
    MacTree mac;
    // A plain file at a catalogue path counts as the cache and is measured by its own size.
    mac.file("~/Library/Caches/pip", 8192); // a file, not a folder
    mac.file("~/elsewhere/uv/blob", 4096);
    mac.link("~/Library/Caches/uv", "~/elsewhere/uv");        // a link to a folder
    // The link's target does not exist, so Yarn is left out; the uv link is kept because its
    // target folder exists.
    mac.link("~/Library/Caches/Yarn", "~/elsewhere/missing"); // a dangling link
    const auto found = DevCaches::present(mac.home(), true).value().items;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id(), "pip");
    EXPECT_EQ(found[0].sizeBytes, 8192);
    EXPECT_EQ(found[1].id(), "uv");
    // Measured as the size measurement sees a link: itself, not its target.
    EXPECT_EQ(found[1].sizeBytes, FileSize::allocatedSize(found[1].location.url).value());
    // The uv size is the link's own allocated size, not the 4096-byte blob behind it.
    EXPECT_NE(found[1].sizeBytes, 4096);
}

// What cannot be measured is listed without a size; what cannot even be
// seen is left out. Both are said to be unreadable, in path order.
TEST(DevCachesTest, AsAnotherUserACacheThatCannotBeMeasuredIsListedWithoutSize) {
    MacTree mac;
    test::makeReachable(mac.fixtureFolder());
    mac.file("~/Library/Caches/pip/wheels/a", 8192);
    mac.file("~/.cargo/registry/cache/index/crate", 4096);
    // The cache folder itself can still be seen, but its contents cannot, so cargo is listed
    // without a size and its path is reported as unreadable.
    test::closeToUnprivilegedUser(mac.real("~/.cargo/registry/cache"), fs::perms(0700));
    // Whether anything lies below a closed folder cannot be told: the two
    // entries in it are unreadable, there or not.
    mac.file("~/Library/Developer/Xcode/DerivedData/index", 4096);
    // Closing Library/Developer hides both DerivedData and CoreSimulator/Caches. Neither can be
    // listed, and both are reported as unreadable.
    test::closeToUnprivilegedUser(mac.real("~/Library/Developer"), fs::perms(0700));

    // The scan runs as the other user; only the text it builds comes back to be compared.
    const std::string answer = test::runAsUnprivilegedUser([&] {
        std::ostringstream out;
        const auto present = DevCaches::present(mac.home(), true).value();
        for (const DevCacheStatus& status : present.items) {
            out << status.id() << ' '
                << (status.sizeBytes ? std::to_string(*status.sizeBytes) : "unmeasured") << '\n';
        }
        for (const fs::path& url : present.unreadableURLs)
            out << "unreadable " << url.lexically_relative(mac.home()).string() << '\n';
        return out.str();
    });
    // pip stays readable and is measured. The three unreadable paths come out sorted by path, not
    // in catalogue order.
    EXPECT_EQ(answer, "pip 8192\ncargo unmeasured\n"
                      "unreadable .cargo/registry/cache\n"
                      "unreadable Library/Developer/CoreSimulator/Caches\n"
                      "unreadable Library/Developer/Xcode/DerivedData\n");
}

// Progress counts the thirteen entries checked and the items measured below
// them; a stop, before the call or at its first entry, answers `Stopped`.
TEST(DevCachesTest, ProgressCountsWhatIsVisitedAndAStopEndsTheCall) {
    MacTree mac;
    mac.file("~/.npm/_cacache/index-v5/0a/1b", 4096);
    for (const bool computeSizes : {false, true}) {
        std::int64_t total = 0;
        ASSERT_TRUE(DevCaches::present(mac.home(), computeSizes,
                                       {.progress = [&](std::int64_t n) { total += n; }}));
        // When sizing, the three items below _cacache are added to the 13 entries: index-v5, 0a
        // and 1b.
        EXPECT_EQ(total, computeSizes ? 13 + 3 : 13) << computeSizes;
    }
    for (const bool beforeItStarts : {true, false}) {
        std::stop_source source;
        // A stop is either requested before the call, or requested by the first progress report.
        if (beforeItStarts)
            source.request_stop();
        const auto present = DevCaches::present(
            mac.home(), true,
            {.stop = source.get_token(), .progress = [&](std::int64_t) { source.request_stop(); }});
        ASSERT_FALSE(present) << beforeItStarts;
        // In both cases the call ends with the Stopped error instead of partial findings.
        EXPECT_EQ(present.error(), Stopped{});
    }
}

} // namespace
} // namespace dustwick
