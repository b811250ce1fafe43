// SPDX-License-Identifier: MIT
#include "Scan/LeftoverCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dustwick {
namespace {

using std::filesystem::path;

// userRoots places each folder under the home's Library. The order is part of the answer, because
// vector equality compares element by element, so reordering the catalog's table fails this test.
TEST(LeftoverCatalogTest, UserRootsInTableOrder) {
    const std::vector<SearchRoot> expected{
        {LeftoverKind::applicationSupport, "/Users/a/Library/Application Support"},
        {LeftoverKind::caches, "/Users/a/Library/Caches"},
        {LeftoverKind::preferences, "/Users/a/Library/Preferences"},
        {LeftoverKind::byHostPreferences, "/Users/a/Library/Preferences/ByHost"},
        {LeftoverKind::containers, "/Users/a/Library/Containers"},
        {LeftoverKind::groupContainers, "/Users/a/Library/Group Containers"},
        {LeftoverKind::savedState, "/Users/a/Library/Saved Application State"},
        {LeftoverKind::httpStorages, "/Users/a/Library/HTTPStorages"},
        {LeftoverKind::webKit, "/Users/a/Library/WebKit"},
        {LeftoverKind::logs, "/Users/a/Library/Logs"},
        {LeftoverKind::launchAgents, "/Users/a/Library/LaunchAgents"},
        {LeftoverKind::applicationScripts, "/Users/a/Library/Application Scripts"},
        {LeftoverKind::cookies, "/Users/a/Library/Cookies"},
        {LeftoverKind::recentDocuments,
         "/Users/a/Library/Application Support/com.apple.sharedfilelist/"
         "com.apple.LSSharedFileList.ApplicationRecentDocuments"},
    };
    EXPECT_EQ(LeftoverCatalog::userRoots("/Users/a"), expected);
    // A home given with a final slash gives the same folders.
    EXPECT_EQ(LeftoverCatalog::userRoots("/Users/a/"), expected);
}

// systemRoots joins each relative folder onto locations.systemRoot. With "/" this gives
// "/Library/Caches"; with "/tmp/fixture" it gives "/tmp/fixture/Library/Caches".
TEST(LeftoverCatalogTest, SystemRootsUnderTheSystemRoot) {
    const std::vector<std::pair<LeftoverKind, std::string>> table{
        {LeftoverKind::applicationSupport, "Library/Application Support"},
        {LeftoverKind::caches, "Library/Caches"},
        {LeftoverKind::preferences, "Library/Preferences"},
        {LeftoverKind::launchAgents, "Library/LaunchAgents"},
        {LeftoverKind::launchDaemons, "Library/LaunchDaemons"},
        {LeftoverKind::privilegedHelpers, "Library/PrivilegedHelperTools"},
    };
    for (const std::string root : {"/", "/tmp/fixture"}) {
        SCOPED_TRACE(root);
        std::vector<SearchRoot> expected;
        for (const auto& [kind, folder] : table)
            expected.push_back({kind, path(root) / folder});
        // Only systemRoot is set, and the expected folders depend on nothing else.
        Locations locations;
        locations.systemRoot = root;
        EXPECT_EQ(LeftoverCatalog::systemRoots(locations), expected);
    }
}

// Paths are resolved lexically before comparing and must lie strictly below Library.
// "/Library/Caches/../.." resolves to "/" and fails, while "/Users/a/../../Library/Caches"
// resolves to "/Library/Caches" and passes. The check is case-sensitive and stops at a component
// boundary, so "/LibraryX" fails.
TEST(LeftoverCatalogTest, IsSystemPath) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"/Library/Caches/x", true},
        {"/Library/Caches/../Preferences/y", true},
        {"/Library/./LaunchDaemons/z.plist", true},
        {"/Library/x", true},
        {"/Library", false},
        {"/Library/", false},
        {"/Library/Caches/../..", false},
        {"/Library/../Users/a/Library/Caches/x", false},
        {"/library/Caches/x", false},
        {"/Users/a/Library/Caches/x", false},
        {"/LibraryX/Caches", false},
        {"/Users/a/../../Library/Caches", true},
    };
    // Only home is set. The cases under /Library show that the default systemRoot puts Library at
    // /Library, and that a home's own Library does not count.
    const Locations locations{.home = "/Users/a"};
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(LeftoverCatalog::isSystemPath(url, locations), expected);
    }
}

// Under another system root, a path under the real /Library no longer counts, and the same lexical
// resolution applies below the fixture root.
TEST(LeftoverCatalogTest, IsSystemPathUnderAnotherSystemRoot) {
    // Given with a trailing slash, the root still compares.
    for (const char* root : {"/tmp/fixture", "/tmp/fixture/"}) {
        SCOPED_TRACE(root);
        const Locations locations{.home = "/tmp/fixture/Users/a", .systemRoot = root};
        EXPECT_TRUE(LeftoverCatalog::isSystemPath("/tmp/fixture/Library/Caches/x", locations));
        EXPECT_TRUE(LeftoverCatalog::isSystemPath("/tmp/fixture/Users/a/../../Library/Caches/x",
                                                  locations));
        EXPECT_FALSE(LeftoverCatalog::isSystemPath("/tmp/fixture/Library", locations));
        EXPECT_FALSE(LeftoverCatalog::isSystemPath("/Library/Caches/x", locations));
        EXPECT_FALSE(
            LeftoverCatalog::isSystemPath("/tmp/fixture/Users/a/Library/Caches/x", locations));
    }
}

} // namespace
} // namespace dustwick
