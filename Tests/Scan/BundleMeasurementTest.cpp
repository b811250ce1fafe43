// SPDX-License-Identifier: MIT
#include "Scan/BundleMeasurement.h"

#include "Scan/AppFootprint.h"
#include "Scan/LeftoverScanner.h"
#include "Support/MacTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::MacTree;

// Sets the modification time of `path` to `seconds` after the epoch.
void setModified(const fs::path& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(BundleMeasurement, TakeMeasuresAsTheFootprintDoes) {
    MacTree mac;
    const fs::path bundle = mac.app("/Applications/Acme.app", {.bundleID = "com.acme.app"});
    mac.file("/Applications/Acme.app/Contents/MacOS/acme", 8192);
    const InstalledApp app{"com.acme.app", "Acme", {}, bundle, "1.0"};

    const BundleMeasurement measurement = BundleMeasurement::take(app).value();
    EXPECT_EQ(measurement.size, AppFootprint::measureBundle(app).value());
    EXPECT_EQ(measurement.bundleURL, bundle);
    EXPECT_TRUE(measurement.unreadableURLs.empty());
    EXPECT_TRUE(measurement.isCurrent(app));
}

// A footprint takes an earlier measurement over only while it stands for the
// bundle: the same path, leading to the same folder, not modified since.
// The earlier measurement here carries a size and an unreadable location no
// new measurement would give, so that the footprint shows which it used.
TEST(BundleMeasurement, AFootprintReusesOnlyAMeasurementOfTheUnchangedBundle) {
    struct Case {
        const char* name;
        std::function<void(MacTree&, const fs::path& bundle)> change;
        bool reused;
    };
    const std::vector<Case> cases = {
        {"Unchanged", [](MacTree&, const fs::path&) {}, true},
        // Deep inside, the bundle's own folder keeps its time: unseen.
        {"ChangedDeepInside",
         [](MacTree& mac, const fs::path&) {
             mac.file("/Applications/Acme.app/Contents/MacOS/acme", 65536);
         },
         true},
        {"ModifiedItself",
         [](MacTree&, const fs::path& bundle) {
             fs::create_directory(bundle / "Extra");
             setModified(bundle, 2'000'000'000);
         },
         false},
        // Another folder in its place, with the same modification time.
        {"Replaced",
         [](MacTree& mac, const fs::path& bundle) {
             fs::rename(bundle, mac.real("/Old Acme.app"));
             mac.app("/Applications/Acme.app", {.bundleID = "com.acme.app"});
             setModified(bundle, 1'000'000'000);
         },
         false},
        {"Removed", [](MacTree&, const fs::path& bundle) { fs::remove_all(bundle); }, false},
    };
    for (const Case& c : cases) {
        MacTree mac;
        const fs::path bundle = mac.app("/Applications/Acme.app", {.bundleID = "com.acme.app"});
        mac.file("/Applications/Acme.app/Contents/MacOS/acme", 8192);
        setModified(bundle, 1'000'000'000);
        const InstalledApp app{"com.acme.app", "Acme", {}, bundle, "1.0"};
        BundleMeasurement earlier = BundleMeasurement::take(app).value();
        earlier.size = 1;
        earlier.unreadableURLs = {"/earlier/unreadable"};

        c.change(mac, bundle);
        EXPECT_EQ(earlier.isCurrent(app), c.reused) << c.name;
        const LeftoverScanner scanner = LeftoverScanner::forCurrentUser(mac.locations());
        const AppFootprint footprint =
            AppFootprint::scan(app, {app.identity()}, scanner, {}, &earlier).value();
        if (c.reused) {
            EXPECT_EQ(footprint.bundleSize(), 1) << c.name;
            EXPECT_THAT(footprint.unreadableURLs(), testing::Contains("/earlier/unreadable"))
                << c.name;
        } else {
            EXPECT_EQ(footprint.bundleSize(), AppFootprint::measureBundle(app).value()) << c.name;
            EXPECT_THAT(footprint.unreadableURLs(),
                        testing::Not(testing::Contains("/earlier/unreadable")))
                << c.name;
        }
    }
}

// A measurement stands only for the bundle it measured, whatever the other
// application's bundle looks like.
TEST(BundleMeasurement, AMeasurementOfAnotherBundleIsNotUsed) {
    MacTree mac;
    const fs::path first = mac.app("/Applications/Acme.app", {.bundleID = "com.acme.app"});
    const fs::path second = mac.app("/Applications/Other.app", {.bundleID = "com.other.app"});
    mac.file("/Applications/Other.app/Contents/MacOS/other", 16384);
    const InstalledApp acme{"com.acme.app", "Acme", {}, first, "1.0"};
    const InstalledApp other{"com.other.app", "Other", {}, second, "1.0"};
    BundleMeasurement earlier = BundleMeasurement::take(acme).value();
    earlier.size = 1;

    EXPECT_FALSE(earlier.isCurrent(other));
    const AppFootprint footprint =
        AppFootprint::scan(other, {other.identity()},
                           LeftoverScanner::forCurrentUser(mac.locations()), {}, &earlier)
            .value();
    EXPECT_EQ(footprint.bundleSize(), AppFootprint::measureBundle(other).value());
}

} // namespace
} // namespace dustwick
