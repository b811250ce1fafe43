// SPDX-License-Identifier: MIT
// Footprints computed with one listing cache shared by every application, as
// the size sweep computes them, against footprints computed listing anew.
#include "Scan/ListingCache.h"

#include "Inventory/AppInventory.h"
#include "Scan/AppFootprint.h"
#include "Scan/LeftoverScanner.h"
#include "Support/MacTree.h"
#include "Support/RecordPrinters.h"
#include "Support/SeededMac.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace dustwick {
namespace {

class ListingCacheTest : public testing::Test {
protected:
    void SetUp() override {
        test::SeededMac::write(mac, {.applications = 60, .fileScale = 0.05});
        // A root that cannot be listed (a file where a folder belongs): its
        // failure is reported by every scan, not only by the one that listed.
        mac.file("/Library/LaunchDaemons", std::string_view("not a folder"));
        locations = mac.locations();
        locations.launchctl = mac.real("/no-launchctl");
        apps = AppInventory::discoverApps(AppInventory::defaultDirectories(locations))->items;
        for (const InstalledApp& app : apps)
            installed.push_back(app.identity());
    }

    test::MacTree mac;
    Locations locations;
    std::vector<InstalledApp> apps;
    std::vector<AppIdentity> installed;
};

TEST_F(ListingCacheTest, EveryFootprintIsTheOneComputedWithoutTheCache) {
    ASSERT_GE(apps.size(), 50u);
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    ListingCache listings;
    std::size_t leftovers = 0;
    for (const InstalledApp& app : apps) {
        const auto anew = AppFootprint::scan(app, installed, scanner);
        const auto cached = AppFootprint::scan(app, installed, scanner, {.listings = &listings});
        ASSERT_TRUE(anew && cached) << app.bundleID;
        EXPECT_EQ(cached->bundleSize(), anew->bundleSize()) << app.bundleID;
        EXPECT_EQ(cached->items(), anew->items()) << app.bundleID;
        EXPECT_EQ(cached->unreadableURLs(), anew->unreadableURLs()) << app.bundleID;
        EXPECT_THAT(cached->unreadableURLs(),
                    testing::Contains(mac.real("/Library/LaunchDaemons")));
        leftovers += cached->items().size();
    }
    // The machine gives the comparison something to compare.
    EXPECT_GT(leftovers, 2 * apps.size());
}

TEST_F(ListingCacheTest, FolderIsListedOnceForTheCachesLifetime) {
    const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(locations);
    ListingCache listings;
    const InstalledApp& app = apps.front();
    const auto before = scanner.scan(app.identity(), installed, false, {}, {.listings = &listings});
    mac.file("~/Library/Caches/" + app.bundleID + ".helper", 4096);

    const auto cached = scanner.scan(app.identity(), installed, false, {}, {.listings = &listings});
    const auto anew = scanner.scan(app.identity(), installed, false);
    ASSERT_TRUE(before && cached && anew);
    EXPECT_EQ(*cached, *before);
    EXPECT_EQ(anew->size(), before->size() + 1);
}

} // namespace
} // namespace dustwick
