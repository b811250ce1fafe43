// SPDX-License-Identifier: MIT
#include "Scan/LaunchAgents.h"

#include "Support/MacTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(LaunchAgentsProgram, NothingWhenTheTopLevelIsNotADictionary) {
    MacTree mac;
    const auto plist =
        mac.plist("~/Library/LaunchAgents/list.plist", PlistArray{"/opt/acme/agent"});
    EXPECT_EQ(LaunchAgents::program(plist), std::nullopt);
}

TEST(LaunchAgentsProgram, NothingForAMissingFileOrAFolder) {
    MacTree mac;
    const auto folder = mac.folder("~/Library/LaunchAgents/folder.plist");
    EXPECT_EQ(LaunchAgents::program(mac.real("~/Library/LaunchAgents/missing.plist")),
              std::nullopt);
    EXPECT_EQ(LaunchAgents::program(folder), std::nullopt);
}

} // namespace
} // namespace dustwick
