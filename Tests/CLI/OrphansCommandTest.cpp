// SPDX-License-Identifier: MIT
// `orphans`, run end to end and compared with the library called directly.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Inventory/AppInventory.h"
#include "Scan/OrphanScanner.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using testing::ElementsAre;
using testing::HasSubstr;

// Just under and just over 1,000,000 bytes, in whole 4096-byte blocks.
constexpr std::int64_t underAMegabyte = 244 * 4096; // 999,424
constexpr std::int64_t overAMegabyte = 245 * 4096;  // 1,003,520

// Collects the last component of each item's path in document order, so for a folder that is the
// folder's own name.
std::vector<std::string> lastComponents(const json& document) {
    std::vector<std::string> names;
    for (const auto& item : document)
        names.push_back(fs::path(item.at("path").get<std::string>()).filename().string());
    return names;
}

// The fixture's claimed, vendor, gone-app and Apple entries each land in a different branch of the
// orphan rules. Their sizes sit on either side of the 1,000,000-byte cutoff.
class OrphansCommandTest : public testing::Test {
protected:
    void SetUp() override {
        mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
        mac.plist("~/Library/Preferences/com.example.tern.plist", test::PlistEntries{}); // claimed
        // This is 3 × 1,003,520 = 3,010,560 bytes. It is an orphan, but a low one, because Tern
        // shares its vendor prefix.
        mac.file("~/Library/Caches/com.example.writer/big", 3 * overAMegabyte); // vendor installed
        mac.file("~/Library/Application Support/org.gone.reader/data", overAMegabyte);
        // At 999,424 bytes this falls under the cutoff, so only --all lists it.
        mac.file("~/Library/Containers/org.gone.reader/small", underAMegabyte);
        mac.file("~/Library/Logs/org.gone.reader.helper/log", 8192);
        mac.file("~/Library/Caches/com.apple.Something/big", 2 * overAMegabyte); // Apple's: never
        mac.launchAgent("~/Library/LaunchAgents/org.gone.reader.agent.plist",
                        {.label = "org.gone.reader.agent",
                         .program = "/Applications/Gone.app/Contents/MacOS/x"});
    }

    // The expectation comes from the library called in-process with the same Locations, so the
    // CLI's JSON can be compared with it item for item.
    std::vector<LeftoverItem> libraryOrphans() const {
        const Locations locations = mac.locations();
        return OrphanScanner::forCurrentUser(locations)
            .scan(AppInventory::orphanClaimants(locations).value().items, true)
            .value()
            .items;
    }

    // Entries must match the library's items in the same order, with exactly six keys each. Any
    // confidence other than medium is expected as "low".
    static void expectSameItems(const json& document, const std::vector<LeftoverItem>& items) {
        ASSERT_EQ(document.size(), items.size()) << document;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const auto& entry = document[index];
            const auto& item = items[index];
            EXPECT_EQ(entry.size(), 6u);
            EXPECT_EQ(entry.at("path"), item.url.string());
            EXPECT_EQ(entry.at("kind"), rawValue(item.kind));
            EXPECT_EQ(entry.at("confidence"),
                      item.confidence == Confidence::medium ? "medium" : "low");
            EXPECT_EQ(entry.at("sizeBytes"),
                      item.sizeBytes ? json(*item.sizeBytes) : json(nullptr));
            EXPECT_TRUE(entry.at("launchAgent").is_null());
            EXPECT_TRUE(entry.at("rule").is_null());
        }
    }

    CliMacTree mac;
};

TEST_F(OrphansCommandTest, jsonIsTheLibrarysResultLessWhatIsUnderOneMegabyte) {
    const auto result = runCli({"--json", "orphans"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    auto expected = libraryOrphans();
    // These five are the writer cache, reader data, reader container, helper log and agent plist.
    // Apple's cache and Tern's preference never appear.
    ASSERT_EQ(expected.size(), 5u); // the fixture is what the test means
    // The dereference relies on every size being known in this fixture. It removes the
    // 999,424-byte container, the log and the plist, which leaves 3,010,560 and 1,003,520.
    std::erase_if(expected, [](const LeftoverItem& item) { return *item.sizeBytes < 1'000'000; });
    const auto document = result.json();
    expectSameItems(document, expected);
    EXPECT_THAT(lastComponents(document), ElementsAre("com.example.writer", "org.gone.reader"));
    EXPECT_EQ(document[0].at("confidence"), "low"); // com.example.tern is installed
    EXPECT_EQ(document[1].at("confidence"), "medium");
}

TEST_F(OrphansCommandTest, allKeepsEveryOrphanInTheLibrarysOrder) {
    const auto result = runCli({"orphans", "--all", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto document = result.json();
    expectSameItems(document, libraryOrphans());
    EXPECT_THAT(lastComponents(document),
                ElementsAre("com.example.writer", "org.gone.reader", "org.gone.reader",
                            "org.gone.reader.helper", "org.gone.reader.agent.plist"));
}

TEST_F(OrphansCommandTest, anOrphanOfUnknownSizeIsKept) {
    test::makeReachable(mac.fixtureFolder());
    const auto locked = mac.folder("~/Library/Application Support/net.locked.app");
    mac.file("~/Library/Application Support/net.locked.app/data", 4096);
    // The locked folder is closed to the unprivileged user, so its size cannot be measured.
    test::closeToUnprivilegedUser(locked, fs::perms(0700));
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"--json", "orphans"});
        // The exit status is put in front of the output so that a single string carries both back
        // from the other user. The check below expects "0\n" and then parses what follows those
        // two characters.
        return std::to_string(result.exitStatus) + "\n" + result.out;
    });
    ASSERT_TRUE(answer.starts_with("0\n")) << answer;
    const auto document = json::parse(answer.substr(2));
    // Three entries: the two over a megabyte, plus the locked folder, which is kept although its
    // size is unknown.
    ASSERT_EQ(document.size(), 3u) << document;
    EXPECT_EQ(document[2].at("path"), locked.string()); // unknown counts 0: last
    EXPECT_TRUE(document[2].at("sizeBytes").is_null());
}

TEST_F(OrphansCommandTest, textGroupsLikeTheOrphanScreen) {
    const auto result = runCli({"orphans"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto& out = result.out;
    EXPECT_THAT(out, testing::StartsWith("Orphaned leftovers\n"));
    EXPECT_THAT(out, HasSubstr("Entries under 1 MB are left out"));
    const auto medium = out.find("No related app installed\n");
    const auto low = out.find("Vendor apps still installed — often shared tooling\n");
    ASSERT_NE(medium, std::string::npos) << out;
    ASSERT_NE(low, std::string::npos) << out;
    // The medium group has to be printed before the low one.
    EXPECT_LT(medium, low);
    EXPECT_THAT(out.substr(medium, low - medium),
                testing::ContainsRegex("1 MB  ~/Library/Application Support/org.gone.reader\n"));
    EXPECT_THAT(out.substr(low),
                testing::ContainsRegex("3 MB  ~/Library/Caches/com.example.writer\n"));
    // 1,003,520 and 3,010,560 bytes print as 1 MB and 3 MB, and as 4 MB together.
    EXPECT_THAT(out, HasSubstr("\n2 items · 4 MB\n"));
}

// Nothing found where nothing could be read: the closed folder is named
// before the list says there is nothing.
TEST(OrphansCommand, namesTheLocationsItCouldNotRead) {
    CliMacTree mac;
    test::makeReachable(mac.fixtureFolder());
    mac.file("~/Library/Caches/org.gone.reader/big", 4096);
    // Closing ~/Library/Caches hides the only orphan. The output names the folder first and then
    // reports that nothing was found.
    test::closeToUnprivilegedUser(mac.real("~/Library/Caches"), fs::perms(0700));
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"orphans"});
        return std::to_string(result.exitStatus) + "\n" + result.out;
    });
    EXPECT_THAT(answer, testing::StartsWith("0\n"));
    EXPECT_THAT(answer, HasSubstr("Some locations couldn\u2019t be read.\n"
                                  "  ~/Library/Caches\n"
                                  "\nNo orphaned leftovers."));
}

TEST(OrphansCommand, saysSoWhenThereAreNone) {
    CliMacTree mac;
    const auto result = runCli({"orphans"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("No orphaned leftovers."));
    // With no orphans at all, the JSON form is an empty array.
    EXPECT_EQ(runCli({"--json", "orphans"}).json(), json::array());
}

} // namespace
} // namespace dustwick
