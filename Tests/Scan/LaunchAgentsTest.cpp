// SPDX-License-Identifier: MIT
#include "Scan/LaunchAgents.h"

#include "Support/FakeLaunchctl.h"
#include "Support/MacTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dustwick {
namespace {

using test::LaunchJob;
using test::MacTree;
using test::PlistArray;
using test::PlistFormat;

struct ProgramCase {
    const char* name;
    LaunchJob job;
    std::optional<std::string> expected;
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
    *out << c.name;
}

class LaunchAgentsProgram : public testing::TestWithParam<ProgramCase> {};

// Writes the case's job as a user launch agent plist, then compares what program reads from that
// file with the expected answer, where nullopt means the reading gave no program.
TEST_P(LaunchAgentsProgram, ReadsTheAbsoluteProgramOfTheJob) {
    MacTree mac;
    const auto plist =
        mac.launchAgent("~/Library/LaunchAgents/com.acme.agent.plist", GetParam().job);
    EXPECT_EQ(LaunchAgents::program(plist), GetParam().expected);
}

// The program is data: it is answered as written, whether or not it exists.
INSTANTIATE_TEST_SUITE_P(
    Jobs, LaunchAgentsProgram,
    testing::Values(
        ProgramCase{"ProgramWinsOverArguments",
                    {.program = "/opt/acme/agent", .programArguments = {"/opt/acme/other"}},
                    "/opt/acme/agent"},
        ProgramCase{"FirstArgumentWithoutProgram",
                    {.programArguments = {"/opt/acme/agent", "--daemon"}},
                    "/opt/acme/agent"},
        ProgramCase{"BinaryListReadLikeXML",
                    {.programArguments = {"/opt/acme/agent"}, .format = PlistFormat::binary},
                    "/opt/acme/agent"},
        ProgramCase{
            "RelativeFirstArgument", {.programArguments = {"acme-agent", "-v"}}, std::nullopt},
        ProgramCase{
            "EmptyArguments", {.extra = {{"ProgramArguments", PlistArray{}}}}, std::nullopt},
        // A relative Program is still the Program: the arguments are not asked.
        ProgramCase{"RelativeProgramHidesArguments",
                    {.program = "acme-agent", .programArguments = {"/opt/acme/agent"}},
                    std::nullopt},
        ProgramCase{"EmptyProgram", {.program = ""}, std::nullopt},
        ProgramCase{"ProgramOfAnotherTypeIsIgnored",
                    {.programArguments = {"/opt/acme/agent"}, .extra = {{"Program", 42}}},
                    "/opt/acme/agent"},
        ProgramCase{"ArgumentsWithANonString",
                    {.extra = {{"ProgramArguments", PlistArray{"/opt/acme/agent", 7}}}},
                    std::nullopt},
        ProgramCase{"ArgumentsNotAList",
                    {.extra = {{"ProgramArguments", "/opt/acme/agent"}}},
                    std::nullopt},
        ProgramCase{"NoProgramAtAll", {.label = "com.acme.agent"}, std::nullopt},
        ProgramCase{"GarbageFile",
                    {.program = "/opt/acme/agent", .format = PlistFormat::garbage},
                    std::nullopt},
        ProgramCase{"TruncatedBinaryFile",
                    {.program = "/opt/acme/agent", .format = PlistFormat::truncatedBinary},
                    std::nullopt},
        ProgramCase{"TruncatedXMLFile",
                    {.program = "/opt/acme/agent", .format = PlistFormat::truncatedXML},
                    std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// A plist whose top level is an array gives nothing, even when the array holds an absolute path:
// only a dictionary's keys are read.
TEST(LaunchAgentsProgram, NothingWhenTheTopLevelIsNotADictionary) {
    MacTree mac;
    const auto plist =
        mac.plist("~/Library/LaunchAgents/list.plist", PlistArray{"/opt/acme/agent"});
    EXPECT_EQ(LaunchAgents::program(plist), std::nullopt);
}

// Neither a path with nothing at it nor a folder named like a plist is an error here: both answer
// nullopt.
TEST(LaunchAgentsProgram, NothingForAMissingFileOrAFolder) {
    MacTree mac;
    const auto folder = mac.folder("~/Library/LaunchAgents/folder.plist");
    EXPECT_EQ(LaunchAgents::program(mac.real("~/Library/LaunchAgents/missing.plist")),
              std::nullopt);
    EXPECT_EQ(LaunchAgents::program(folder), std::nullopt);
}

} // namespace
} // namespace dustwick

namespace dustwick {
namespace {

namespace fs = std::filesystem;
using test::FakeLaunchctl;

// The launchctl service target for a label in the current user's GUI domain: with uid 501,
// "com.acme.x" gives "gui/501/com.acme.x".
std::string target(const std::string& label) {
    return "gui/" + std::to_string(getuid()) + "/" + label;
}

// info reads the Label from the plist in either format and takes the loaded flag from the tool's
// answer to print on the GUI-domain target. The two agents differ only in label, so the different
// flags come from the tool alone.
TEST(LaunchAgentsInfo, ReadsTheLabelAndAsksLaunchdInTheUsersGuiDomain) {
    MacTree mac;
    const FakeLaunchctl launchctl(mac);
    const auto loaded =
        mac.launchAgent("~/Library/LaunchAgents/a.plist",
                        {.label = "com.acme.loaded", .format = PlistFormat::binary});
    const auto idle = mac.launchAgent("~/Library/LaunchAgents/b.plist", {.label = "com.acme.idle"});

    EXPECT_EQ(LaunchAgents::info(loaded, launchctl.tool()),
              (LaunchAgentInfo{"com.acme.loaded", true}));
    EXPECT_EQ(LaunchAgents::info(idle, launchctl.tool()),
              (LaunchAgentInfo{"com.acme.idle", false}));
    // The fake records each call as its arguments, one per line, closed by a "--" line. The record
    // shows one print per info call, in call order.
    EXPECT_EQ(launchctl.calls(), "print\n" + target("com.acme.loaded") + "\n--\nprint\n" +
                                     target("com.acme.idle") + "\n--\n");
}

// Each plist lacks a usable string label: none, a number, an unreadable or truncated file, or no
// file at all. info answers nullopt for each, and the empty record shows it stops before it runs
// the tool.
TEST(LaunchAgentsInfo, NothingWithoutAStringLabelAndThenLaunchdIsNotAsked) {
    MacTree mac;
    const FakeLaunchctl launchctl(mac);
    const std::vector<std::pair<const char*, LaunchJob>> jobs = {
        {"no-label.plist", {.program = "/opt/acme/agent"}},
        {"number-label.plist", {.extra = {{"Label", 42}}}},
        {"garbage.plist", {.label = "com.acme.loaded", .format = PlistFormat::garbage}},
        {"truncated.plist", {.label = "com.acme.loaded", .format = PlistFormat::truncatedXML}},
        {"missing.plist", {.label = "com.acme.loaded", .format = PlistFormat::missing}},
    };
    for (const auto& [name, job] : jobs) {
        const auto plist = mac.launchAgent(std::string("~/Library/LaunchAgents/") + name, job);
        EXPECT_EQ(LaunchAgents::info(plist, launchctl.tool()), std::nullopt) << name;
    }
    EXPECT_EQ(launchctl.calls(), "");
}

// launchctl answers whether the tool succeeded. isLoaded and unload run it on the label's
// GUI-domain target with print and bootout, so each of their answers follows the tool's answer for
// that label.
TEST(LaunchAgentsLaunchctl, PassesTheArgumentsAsGivenAndAnswersTheExitStatus) {
    MacTree mac;
    const FakeLaunchctl launchctl(mac, 1);

    // An argument holding a space and an empty argument reach the tool unchanged: the record holds
    // "is loaded" as one line and then a blank line.
    EXPECT_TRUE(LaunchAgents::launchctl({"list", "is loaded", ""}, launchctl.tool()));
    EXPECT_FALSE(LaunchAgents::launchctl({"list", "other"}, launchctl.tool()));
    EXPECT_TRUE(LaunchAgents::isLoaded("com.acme.loaded", launchctl.tool()));
    EXPECT_FALSE(LaunchAgents::isLoaded("com.acme.unknown", launchctl.tool()));
    EXPECT_TRUE(LaunchAgents::unload("com.acme.loaded", launchctl.tool()));
    EXPECT_FALSE(LaunchAgents::unload("com.acme.unknown", launchctl.tool()));
    // Six calls in the order made: two direct ones, two prints from isLoaded and two bootouts from
    // unload.
    EXPECT_EQ(launchctl.calls(), "list\nis loaded\n\n--\nlist\nother\n--\n"
                                 "print\n" +
                                     target("com.acme.loaded") + "\n--\nprint\n" +
                                     target("com.acme.unknown") + "\n--\nbootout\n" +
                                     target("com.acme.loaded") + "\n--\nbootout\n" +
                                     target("com.acme.unknown") + "\n--\n");
}

// A tool that cannot be run, one that is not executable, one that kills itself with signal 9 and
// one given by a relative path all answer false rather than raising.
TEST(LaunchAgentsLaunchctl, AToolThatCannotRunOrDiesAnswersFalse) {
    MacTree mac;
    const fs::path killed = mac.file("/fake/killed", "#!/bin/sh\nkill -9 $$\n");
    fs::permissions(killed, fs::perms(0755));
    const fs::path notExecutable = mac.file("/fake/plain", "#!/bin/sh\nexit 0\n");

    EXPECT_FALSE(LaunchAgents::launchctl({"print"}, mac.real("/fake/missing")));
    EXPECT_FALSE(LaunchAgents::launchctl({"print"}, notExecutable));
    EXPECT_FALSE(LaunchAgents::launchctl({"print"}, killed));
    EXPECT_FALSE(LaunchAgents::isLoaded("com.acme.loaded", "relative/launchctl"));
}

// A label belongs to a bundle identifier when, ignoring case and after canonical equivalence, it
// equals the identifier or begins with it followed by a full stop.
TEST(LaunchAgentsBelongsTo, TheLabelIsTheIdentifierOrBeginsWithItAndAFullStop) {
    struct Case {
        const char* label;
        const char* bundleID;
        bool belongs;
    };
    // A trailing full stop still belongs. "application" is not "app" plus a full stop. A shorter
    // label, the identifier found later in the label, and an empty label all fail.
    const std::vector<Case> cases = {
        {"com.example.app", "com.example.app", true},
        {"com.Example.App.helper", "com.example.app", true},
        {"COM.EXAMPLE.APP", "com.Example.app", true},
        {"com.example.app.", "com.example.app", true},
        {"com.example.application", "com.example.app", false},
        {"com.example", "com.example.app", false},
        {"helper.com.example.app", "com.example.app", false},
        {"", "com.example.app", false},
        // Canonically equivalent spellings are the same name.
        {"com.\u00C9xample.app.agent", "com.e\u0301xample.app", true},
        // A full stop carrying a combining mark is no full stop.
        {"com.example.app.\u0301agent", "com.example.app", false},
    };
    for (const Case& c : cases) {
        // The label is passed in a LaunchAgentInfo with the loaded flag false, so only the label
        // is compared.
        EXPECT_EQ(LaunchAgents::belongsTo({c.label, false}, c.bundleID), c.belongs)
            << c.label << " / " << c.bundleID;
    }
}

} // namespace
} // namespace dustwick
