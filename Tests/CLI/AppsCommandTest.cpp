// SPDX-License-Identifier: MIT
// `apps` and `claimants`, run end to end and compared with the library.
#include "CliMacTree.h"
#include "CliProcess.h"
#include "Inventory/AppInventory.h"
#include "Support/StartedProgram.h"
#include "Support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace dustwick {
namespace {

using nlohmann::json;
using test::CliMacTree;
using test::runCli;
using test::runCliInTerminal;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

json names(const std::vector<std::string>& texts) {
    return json(texts);
}

// `document` lists `apps`, of which those with an identifier in `running`
// are running.
void expectSameApps(const json& document, const std::vector<InstalledApp>& apps,
                    const std::set<std::string>& running = {}) {
    ASSERT_TRUE(document.is_array());
    ASSERT_EQ(document.size(), apps.size());
    for (std::size_t index = 0; index < apps.size(); ++index) {
        const auto& entry = document[index];
        const auto& app = apps[index];
        EXPECT_EQ(entry.size(), 6u) << entry;
        EXPECT_EQ(entry.at("isRunning"), running.contains(app.bundleID)) << entry;
        EXPECT_EQ(entry.at("bundleID"), app.bundleID);
        EXPECT_EQ(entry.at("name"), app.name);
        EXPECT_EQ(entry.at("altNames"), names(app.altNames));
        EXPECT_EQ(entry.at("path"), app.bundleURL.string());
        EXPECT_EQ(entry.at("version"), app.version ? json(*app.version) : json(nullptr));
    }
}

// Display columns of plain UTF-8 text: one per code point.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return count;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

class AppsCommandTest : public testing::Test {
protected:
    void SetUp() override {
        mac.app("/Applications/Quillmark.app", {.bundleID = "io.quillmark.Quillmark",
                                                .name = "Quill",
                                                .displayName = "Quillmark Pro",
                                                .version = "3.2"});
        mac.app("/Applications/Utilities/ferngrid.app", {.bundleID = "com.ferngrid.sheet"});
        mac.app("~/Applications/Almanac.app", {.bundleID = "com.apple.Almanac", .version = "1"});
        mac.app("~/Applications/Snipjar.app", {.bundleID = "com.snipjar.mac", .version = "0.9"});
    }

    // The applications of the fixture as `apps` lists them.
    std::vector<InstalledApp> listedApps() const {
        auto apps = AppInventory::discoverApps(AppInventory::defaultDirectories(mac.locations()))
                        .value()
                        .items;
        std::erase_if(apps, [](const InstalledApp& app) { return app.isAppleApp(); });
        return apps;
    }

    CliMacTree mac;
};

TEST_F(AppsCommandTest, jsonIsTheLibrarysListWithoutApplesApplications) {
    const auto result = runCli({"--json", "apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_THAT(result.err, IsEmpty());

    const auto expected = listedApps();
    ASSERT_EQ(expected.size(), 3u); // the fixture is what the test thinks it is
    const auto document = result.json();
    expectSameApps(document, expected);
    // Present and null, not left out.
    EXPECT_TRUE(document.at(0).at("version").is_null()) << document.at(0);
}

TEST_F(AppsCommandTest, textFitsEightyColumnsAndShowsTheHomeFolderAsTilde) {
    // A path far longer than a line: it must be shortened, keeping its end.
    mac.app("~/Applications/Projects In Progress With A Very Long Folder Name Indeed/"
            "A Tool With A Name Long Enough To Matter.app",
            {.bundleID = "com.example.long-named-tool.with-an-identifier-as-long"});

    const auto result = runCli({"apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto output = lines(result.out);
    ASSERT_FALSE(output.empty());
    for (const auto& line : output)
        EXPECT_LE(columns(line), 80u) << line;
    EXPECT_THAT(result.out,
                testing::ContainsRegex("\nSnipjar +0\\.9 +com\\.snipjar\\.mac +~/Applications\n"));
    // The folder is shortened in its middle: both ends are kept.
    EXPECT_THAT(result.out, testing::ContainsRegex("~/Applicati[^\n]*…[^\n]*Name Indeed\n"));
    EXPECT_THAT(result.out, Not(HasSubstr("Almanac")));
    EXPECT_THAT(result.out, Not(HasSubstr("\x1b["))); // no terminal, no colour
    EXPECT_EQ(output.back(), "4 applications");
    EXPECT_EQ(output.front().substr(0, 4), "Name");
}

// Running is a matter of the identifier: a copy of Kite elsewhere, which is
// not listed, marks the listed one as running. The running applications
// carry identifiers of this test's own: tests that run at the same time list
// the fixture's other applications and must not see them running.
TEST_F(AppsCommandTest, runningApplicationsAreMarked) {
    using test::StartedProgram;
    mac.app("/Applications/Lantern.app",
            {.bundleID = "com.example.marked.lantern", .version = "3.2"});
    mac.app("~/Applications/Kite.app", {.bundleID = "com.example.marked.kite", .version = "0.9"});
    mac.app("~/Downloads/Kite.app", {.bundleID = "com.example.marked.kite"});
    const auto lantern =
        StartedProgram::copyStandIn(mac.real("/Applications/Lantern.app/Contents/MacOS/Lantern"));
    const auto kite =
        StartedProgram::copyStandIn(mac.real("~/Downloads/Kite.app/Contents/MacOS/Kite"));
    StartedProgram runningLantern(lantern, {"infinity"});
    StartedProgram runningKite(kite, {"infinity"});

    const auto result = runCli({"--json", "apps"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    expectSameApps(result.json(), listedApps(),
                   {"com.example.marked.lantern", "com.example.marked.kite"});

    const auto text = runCli({"apps"});
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    const auto output = lines(text.out);
    EXPECT_EQ(output.front().substr(0, 7), "   Name") << text.out;
    EXPECT_THAT(text.out, testing::ContainsRegex("\n●  Lantern +3\\.2 "));
    EXPECT_THAT(text.out, testing::ContainsRegex("\n●  Kite +0\\.9 "));
    EXPECT_THAT(text.out, testing::ContainsRegex("\n   Quillmark +3\\.2 "));
    for (const auto& line : output)
        EXPECT_LE(columns(line), 80u) << line;
    EXPECT_EQ(output.back(), "5 applications, 2 running (●)");

    // Once they have ended, nothing is marked and the mark takes no room.
    runningLantern.stop();
    runningKite.stop();
    expectSameApps(runCli({"--json", "apps"}).json(), listedApps());
    const auto after = lines(runCli({"apps"}).out);
    EXPECT_EQ(after.front().substr(0, 4), "Name");
    EXPECT_EQ(after.back(), "5 applications");
}

// A folder that cannot be read is named before the list, so that a missing
// application is not taken for one that is not installed.
TEST_F(AppsCommandTest, textNamesTheFoldersItCouldNotRead) {
    EXPECT_THAT(runCli({"apps"}).out, Not(HasSubstr("couldn\u2019t be read")));
    test::makeReachable(mac.fixtureFolder());
    test::closeToUnprivilegedUser(mac.real("~/Applications"), std::filesystem::perms(0700));
    const std::string answer = test::runAsUnprivilegedUser([] {
        const auto result = runCli({"apps"});
        return std::to_string(result.exitStatus) + "\n" + result.out;
    });
    EXPECT_THAT(answer, testing::StartsWith("0\nSome locations couldn\u2019t be read.\n"
                                            "  ~/Applications\n"
                                            "Name "));
    EXPECT_THAT(answer, Not(HasSubstr("Snipjar")));
}

TEST_F(AppsCommandTest, colourOnlyOnATerminalWithoutNoColor) {
    const auto coloured = runCliInTerminal({"apps"}, {{"NO_COLOR", std::nullopt}}).out;
    EXPECT_THAT(coloured, HasSubstr("Quillmark"));
    EXPECT_THAT(coloured, HasSubstr("\x1b["));

    const auto plain = runCliInTerminal({"apps"}, {{"NO_COLOR", "1"}}).out;
    EXPECT_THAT(plain, HasSubstr("Quillmark"));
    EXPECT_THAT(plain, Not(HasSubstr("\x1b[")));
}

TEST(ClaimantsCommand, jsonIsTheLibrarysClaimantsInOrderWithDuplicates) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern", .displayName = "Tern Pro"});
    mac.bundle("/Applications/Tern.app/Contents/Library/LoginItems/Tern Helper.app",
               {.bundleID = "com.example.tern.helper"});
    mac.app("/System/Applications/Almanac.app", {.bundleID = "com.apple.Almanac"});
    mac.launchAgent("~/Library/LaunchAgents/com.example.tern.agent.plist",
                    {.label = "com.example.tern.agent",
                     .program = mac.real("/Applications/Tern.app/Contents/MacOS/Tern").string()});
    mac.file("/Applications/Tern.app/Contents/MacOS/Tern", 4096);

    const auto result = runCli({"claimants", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto expected = AppInventory::orphanClaimants(mac.locations()).value().items;
    ASSERT_GT(expected.size(), 4u); // the agent brings Tern and its helper a second time
    const auto document = result.json();
    ASSERT_EQ(document.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(document[index].size(), 3u);
        EXPECT_EQ(document[index].at("bundleID"), expected[index].bundleID);
        EXPECT_EQ(document[index].at("name"), expected[index].name);
        EXPECT_EQ(document[index].at("altNames"), names(expected[index].altNames));
    }
}

} // namespace
} // namespace dustwick
