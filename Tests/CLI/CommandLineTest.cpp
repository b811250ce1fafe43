// SPDX-License-Identifier: MIT
// The program's own arguments, help and error messages, run end to end.
#include "CLI/CommandRegistry.h"
#include "CliMacTree.h"
#include "CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using test::CliMacTree;
using test::runCli;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// `message` is compared against the whole of standard error, not a prefix.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message; // the whole of standard error
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

// A CliMacTree keeps any command that got as far as running away from the real home folder. Usage
// errors exit with 2 and write nothing to standard output.
TEST_P(UsageErrorTest, printsOneLineAndThePointerToHelpAndExitsWithTwo) {
    CliMacTree mac;
    const auto& c = GetParam();
    const auto result = runCli(c.arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, c.message);
    EXPECT_THAT(result.out, IsEmpty());
}

// Options before the command belong to the program, while those after belong to the command. That
// is why `--all` and `--version` are unknown to `apps`, and why `--json` alone still lacks a
// command. Control characters in a bad argument are escaped, as \n and \x1b, so the message stays
// on one line.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrorTest,
    testing::Values(
        UsageCase{"noCommand",
                  {},
                  "dustwick-cli: missing command\nRun 'dustwick-cli --help' for usage.\n"},
        UsageCase{"onlyJSON",
                  {"--json"},
                  "dustwick-cli: missing command\nRun 'dustwick-cli --help' for usage.\n"},
        UsageCase{
            "unknownCommand",
            {"uninstall"},
            "dustwick-cli: unknown command 'uninstall'\nRun 'dustwick-cli --help' for usage.\n"},
        UsageCase{"unknownProgramOption",
                  {"--yes", "apps"},
                  "dustwick-cli: unknown option '--yes'\nRun 'dustwick-cli --help' for usage.\n"},
        UsageCase{"unknownCommandOption",
                  {"apps", "--all"},
                  "dustwick-cli: apps: unknown option '--all'\nRun 'dustwick-cli apps --help' for "
                  "usage.\n"},
        UsageCase{"unexpectedArgument",
                  {"--json", "claimants", "extra"},
                  "dustwick-cli: claimants: unexpected argument 'extra'\n"
                  "Run 'dustwick-cli claimants --help' for usage.\n"},
        UsageCase{"versionAfterTheCommand",
                  {"apps", "--version"},
                  "dustwick-cli: apps: unknown option '--version'\n"
                  "Run 'dustwick-cli apps --help' for usage.\n"},
        UsageCase{"controlCharactersEscaped",
                  {"bad\nname\x1b[31m"},
                  "dustwick-cli: unknown command 'bad\\nname\\x1b[31m'\n"
                  "Run 'dustwick-cli --help' for usage.\n"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

// Both spellings print the same program usage with exit 0. The command list is indented by two
// spaces, with each name followed by a space.
TEST(CommandLine, programHelpListsEveryCommandAndExitsWithZero) {
    for (const char* option : {"--help", "-h"}) {
        const auto result = runCli({option});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_THAT(result.out, StartsWith("Usage: dustwick-cli [--json] COMMAND [ARGUMENTS]\n"));
        EXPECT_THAT(result.out, HasSubstr("\n  apps "));
        EXPECT_THAT(result.out, HasSubstr("\n  claimants "));
        EXPECT_THAT(result.err, IsEmpty());
    }
}

// `--version` before a command prints the version and exits 0, even when a command follows it.
TEST(CommandLine, versionBeforeTheCommandIsPrintedAndRunsNothing) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
    for (const auto& arguments : {std::vector<std::string>{"--version"},
                                  std::vector<std::string>{"--json", "--version", "apps"}}) {
        const auto result = runCli(arguments);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, "dustwick-cli " DUSTWICK_VERSION "\n");
        EXPECT_THAT(result.err, IsEmpty());
    }
}

// The registry's order is pinned. For each command, its own `-h` must start with its usage line,
// and the program's help must list its name.
TEST(CommandLine, everyCommandHasItsHelp) {
    const auto registry = cli::CommandRegistry::standard();
    std::vector<std::string> names;
    for (const auto& command : registry.commands())
        names.emplace_back(command->name());
    ASSERT_THAT(names, testing::ElementsAre("apps", "scan", "orphans", "claimants", "caches",
                                            "startup", "trash", "remove", "history", "restore"));
    for (const auto& command : registry.commands()) {
        const std::string name(command->name());
        const auto result = runCli({name, "-h"});
        EXPECT_EQ(result.exitStatus, 0) << name;
        EXPECT_THAT(result.out, StartsWith("Usage: dustwick-cli [--json] " + name)) << name;
        EXPECT_THAT(result.err, IsEmpty()) << name;
        EXPECT_THAT(runCli({"--help"}).out, HasSubstr("\n  " + name + " ")) << name;
    }
}

// The command's help is printed instead of a run: the fixture app's identifier never appears.
TEST(CommandLine, helpAfterACommandIsThatCommandsHelpAndRunsNothing) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
    const auto result = runCli({"apps", "--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_THAT(result.out, StartsWith("Usage: dustwick-cli [--json] apps\n"));
    EXPECT_THAT(result.out, testing::Not(HasSubstr("com.example.tern")));
}

// `--json` works in either position, and the fixture's only app is the first entry either way.
TEST(CommandLine, jsonIsAcceptedBeforeAndAfterTheCommand) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
    for (const auto& arguments :
         {std::vector<std::string>{"--json", "apps"}, std::vector<std::string>{"apps", "--json"}}) {
        const auto result = runCli(arguments);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.json().at(0).at("bundleID"), "com.example.tern");
    }
}

// After "--", "--json" is a positional. Since `apps` takes none, it is a usage error with exit 2.
TEST(CommandLine, anArgumentAfterDoubleDashIsNeverAnOption) {
    CliMacTree mac;
    const auto result = runCli({"apps", "--", "--json"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_THAT(result.err, StartsWith("dustwick-cli: apps: unexpected argument '--json'\n"));
}

// An answer that cannot be written is a failure, said on standard error:
// the program never passes for successful with its output lost.
struct UnwritableCase {
    const char* name;
    std::vector<std::string> arguments;
    test::CliOutput output;
    const char* reason;
};

// Makes gtest print the case by its name instead of dumping its bytes.
void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableOutputTest : public testing::TestWithParam<UnwritableCase> {};

// An unwritable output exits with 1. The message ends with the system's text for the write error:
// a full device, a closed descriptor, or a pipe with no reader.
TEST_P(UnwritableOutputTest, exitsWithOneAndSaysWhy) {
    CliMacTree mac;
    mac.app("/Applications/Tern.app", {.bundleID = "com.example.tern"});
    const auto& c = GetParam();
    const auto result = runCli(c.arguments, {.output = c.output});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, std::string("dustwick-cli: standard output could not be written: ") +
                              c.reason + "\n");
}

// Help and version output, not just command output, must report a failed write.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnwritableOutputTest,
    testing::Values(
        UnwritableCase{
            "helpToAFullDisk", {"--help"}, test::CliOutput::full, "No space left on device"},
        UnwritableCase{"jsonToAFullDisk",
                       {"--json", "apps"},
                       test::CliOutput::full,
                       "No space left on device"},
        UnwritableCase{
            "textWithOutputClosed", {"apps"}, test::CliOutput::closed, "Bad file descriptor"},
        UnwritableCase{"versionWithOutputClosed",
                       {"--version"},
                       test::CliOutput::closed,
                       "Bad file descriptor"},
        UnwritableCase{
            "jsonToAReaderGone", {"--json", "apps"}, test::CliOutput::broken, "Broken pipe"}),
    [](const testing::TestParamInfo<UnwritableCase>& param) { return param.param.name; });

} // namespace
} // namespace dustwick
