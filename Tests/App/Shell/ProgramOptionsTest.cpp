// SPDX-License-Identifier: MIT
#include "App/Shell/ProgramOptions.h"

#include "WindowPrinters.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

using Action = ProgramOptions::Action;

TEST(ProgramOptionsTest, ReadsTheThreeOptions) {
    struct Case {
        std::vector<std::string> arguments;
        ProgramOptions expected;
    };
    // An empty list gives the defaults, and a later --appearance overrides an earlier one. --help
    // wins over --version in either order, and an appearance is kept alongside an action.
    const std::vector<Case> cases{
        {{}, {}},
        {{"--appearance", "dark"}, {.appearance = Appearance::dark}},
        {{"--appearance=light"}, {.appearance = Appearance::light}},
        {{"--appearance", "dark", "--appearance=light"}, {.appearance = Appearance::light}},
        {{"--version"}, {.action = Action::printVersion}},
        {{"--help"}, {.action = Action::printHelp}},
        {{"--version", "--help"}, {.action = Action::printHelp}},
        {{"--help", "--version"}, {.action = Action::printHelp}},
        {{"--appearance", "dark", "--version"},
         {.action = Action::printVersion, .appearance = Appearance::dark}},
    };
    for (const Case& c : cases) {
        const auto options = ProgramOptions::parse(c.arguments);
        // ASSERT stops the test at the first refused case; PrintToString shows the whole argument
        // vector.
        ASSERT_TRUE(options.has_value()) << testing::PrintToString(c.arguments);
        EXPECT_EQ(*options, c.expected) << testing::PrintToString(c.arguments);
    }
}

TEST(ProgramOptionsTest, RefusesEverythingElseSayingWhat) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Values are case-sensitive, so "Dark" is refused. An empty value after "=" is a bad value
    // rather than a missing one, and a bare path or Qt's own options are unknown options.
    const std::vector<Case> cases{
        {{"--appearance"}, "--appearance needs a value: light or dark"},
        {{"--appearance", "Dark"}, "--appearance takes light or dark, not \"Dark\""},
        {{"--appearance="}, "--appearance takes light or dark, not \"\""},
        {{"--appearances=dark"}, "unknown option \"--appearances=dark\""},
        {{"-h"}, "unknown option \"-h\""},
        // Qt's own options are not the program's.
        {{"-platform", "offscreen"}, "unknown option \"-platform\""},
        {{"/Applications/Acme.app"}, "unknown option \"/Applications/Acme.app\""},
    };
    for (const Case& c : cases) {
        const auto options = ProgramOptions::parse(c.arguments);
        ASSERT_FALSE(options.has_value()) << testing::PrintToString(c.arguments);
        // error() is read only after the ASSERT above has shown there is no value.
        EXPECT_EQ(options.error(), c.error);
    }
}

TEST(ProgramOptionsTest, HelpNamesEveryOptionAndTheProgram) {
    // The usage line must open the text, and each option must appear somewhere in it.
    const std::string help = ProgramOptions::help("Dustwick");
    EXPECT_TRUE(help.starts_with("Usage: Dustwick [--appearance light|dark]\n"));
    for (const char* option : {"--appearance light|dark", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
} // namespace dustwick
