// SPDX-License-Identifier: MIT
#include "CLI/ArgumentParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace dustwick::cli {
namespace {

using testing::ElementsAre;

// The second field says whether the option takes a value: `--dump` and `--uid` take one, and
// `--all` is a flag, which the refusal cases below rely on.
constexpr std::array<OptionSpec, 3> specs{{{"--dump", true}, {"--uid", true}, {"--all", false}}};

// Traced: "a" is a positional, and `--dump` takes the next argument "-" as its value even though
// it starts with a dash. `--uid=501` carries its value inline. The later "-" is a lone dash, so it
// is a positional. After "--", both `--all` and "-x" are positionals. An option that was never
// given answers no value.
TEST(ArgumentParser, sortsOptionsValuesAndPositionals) {
    const auto parsed =
        parseArguments({"a", "--dump", "-", "--uid=501", "--all", "-", "--", "--all", "-x"}, specs);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->value("--dump"), "-");
    EXPECT_EQ(parsed->value("--uid"), "501");
    EXPECT_TRUE(parsed->has("--all"));
    EXPECT_FALSE(parsed->value("--trash"));
    EXPECT_THAT(parsed->positionals, ElementsAre("a", "-", "--all", "-x"));
}

// "--dump=" sets an empty string rather than counting as a missing value.
TEST(ArgumentParser, anEmptyValueAfterEqualsIsAValue) {
    const auto parsed = parseArguments({"--dump="}, specs);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value("--dump"), "");
}

// The third field makes `--except` repeatable, so duplicates are kept in order as b, a, b, and
// value() answers the last one. A flag, or a name outside the specs, answers an empty list.
TEST(ArgumentParser, aRepeatableOptionKeepsEveryValueInOrder) {
    constexpr std::array<OptionSpec, 2> repeatable{{{"--except", true, true}, {"--all"}}};
    const auto parsed =
        parseArguments({"--except", "b", "--all", "--except=a", "--except", "b"}, repeatable);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_THAT(parsed->values("--except"), ElementsAre("b", "a", "b"));
    EXPECT_EQ(parsed->value("--except"), "b");
    EXPECT_THAT(parsed->values("--all"), testing::IsEmpty());
    EXPECT_THAT(parsed->values("--only"), testing::IsEmpty());
}

// `name` becomes the test's name suffix, and `message` is the exact error text expected.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// Makes gtest print the case by its name instead of dumping its bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class ArgumentParserRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ArgumentParserRefusal, saysWhatIsWrongInOneLine) {
    const auto& c = GetParam();
    const auto parsed = parseArguments(c.arguments, specs);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), c.message);
}

// An inline value after an unknown option is left out of the message. "-f" is refused as an
// option, not taken as a positional. A value-taking option at the end has nothing to take. A
// non-repeatable option given twice is refused even with different values.
INSTANTIATE_TEST_SUITE_P(
    ArgumentParser, ArgumentParserRefusal,
    testing::Values(RefusalCase{"unknown", {"--force"}, "unknown option '--force'"},
                    RefusalCase{"unknownWithValue", {"--force=yes"}, "unknown option '--force'"},
                    RefusalCase{"shortUnknown", {"-f"}, "unknown option '-f'"},
                    RefusalCase{"missingValue", {"--dump"}, "option '--dump' needs a value"},
                    RefusalCase{"valueForAFlag", {"--all=1"}, "option '--all' takes no value"},
                    RefusalCase{
                        "twice", {"--uid", "1", "--uid", "2"}, "option '--uid' given twice"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

} // namespace
} // namespace dustwick::cli
