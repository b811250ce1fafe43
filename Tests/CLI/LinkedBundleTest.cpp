// SPDX-License-Identifier: MIT
// An application linked into an Applications folder from elsewhere, run end
// to end: it is listed where the link is, measured where the link leads, and
// its leftovers stay claimed.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Scan/FileSize.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::runCli;

class LinkedBundleTest : public testing::Test {
protected:
    void SetUp() override {
        target = mac.app("~/Tools/Quill.app", {.bundleID = "com.example.quill", .version = "3.1"});
        mac.file("~/Tools/Quill.app/Contents/MacOS/Quill", 3 * 1024 * 1024);
        mac.folder("/Applications");
        link = mac.real("/Applications/Quill.app");
        fs::create_directory_symlink(target, link);
        mac.file("~/Library/Application Support/com.example.quill/library.db", 2 * 1024 * 1024);
    }

    test::CliMacTree mac;
    fs::path target;
    fs::path link;
};

TEST_F(LinkedBundleTest, isListedAtTheLink) {
    const auto result = runCli({"--json", "apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const json apps = result.json();
    ASSERT_EQ(apps.size(), 1u) << apps.dump();
    EXPECT_EQ(apps[0].at("bundleID"), "com.example.quill");
    EXPECT_EQ(apps[0].at("path"), link.string());
    EXPECT_EQ(apps[0].at("version"), "3.1");
}

TEST_F(LinkedBundleTest, isMeasuredWhereTheLinkLeads) {
    const auto expected = FileSize::allocatedSize(target).value();
    ASSERT_TRUE(expected);
    ASSERT_GE(*expected, 3 * 1024 * 1024); // the fixture is what the test means

    const auto result = runCli({"--json", "scan", "com.example.quill"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const json document = result.json();
    EXPECT_EQ(document.at("bundleSize"), *expected);
    EXPECT_EQ(document.at("isIncomplete"), false);
    ASSERT_EQ(document.at("items").size(), 1u) << document.dump();
    EXPECT_EQ(document.at("items")[0].at("path"),
              mac.real("~/Library/Application Support/com.example.quill").string());
}

TEST_F(LinkedBundleTest, claimsItsLeftoversAgainstTheOrphanScan) {
    const auto claimants = runCli({"--json", "claimants"});
    ASSERT_EQ(claimants.exitStatus, 0) << claimants.err;
    const json identities = claimants.json();
    EXPECT_TRUE(std::any_of(identities.begin(), identities.end(), [](const json& identity) {
        return identity.at("bundleID") == "com.example.quill";
    })) << identities.dump();

    const auto orphans = runCli({"--json", "orphans", "--all"});
    ASSERT_EQ(orphans.exitStatus, 0) << orphans.err;
    EXPECT_THAT(orphans.out, testing::Not(testing::HasSubstr("com.example.quill")));
}

// Its bundle never moves, so nothing of it does: the removal is refused
// before the first move, the leftovers' too, whatever the selection.
TEST_F(LinkedBundleTest, itsRemovalIsRefusedBeforeAnythingMoves) {
    const auto leftover = mac.real("~/Library/Application Support/com.example.quill");
    for (const auto& options : {std::vector<std::string>{"--yes"},
                                {"--keep-app", "--yes"},
                                {"--all", "--yes"},
                                {"--dry-run"}}) {
        std::vector<std::string> arguments{"--json", "remove", "com.example.quill"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto result = runCli(arguments);
        EXPECT_EQ(result.exitStatus, 2) << options.front();
        EXPECT_THAT(result.out, testing::IsEmpty()) << options.front();
        EXPECT_EQ(result.err, "dustwick-cli: remove: Quill.app: it is a link to " +
                                  target.string() + "; remove the application there.\n");
    }
    EXPECT_TRUE(fs::exists(leftover / "library.db"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(target / "Contents/MacOS/Quill"));
    EXPECT_FALSE(fs::exists(mac.locations().trashFolder()));
}

// A link whose bundle has gone has no Info.plist to read: no application.
TEST_F(LinkedBundleTest, aBrokenLinkIsNoApplication) {
    fs::rename(target, mac.real("~/Tools/Moved.app"));
    const auto result = runCli({"--json", "apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.json(), json::array());
}

} // namespace
} // namespace dustwick
