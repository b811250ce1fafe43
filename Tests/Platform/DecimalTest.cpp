// SPDX-License-Identifier: MIT
#include "Platform/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using Decimal::Sign;

// One row of the table: a text and the value expected from parsing it with each of the three sign
// settings, where an empty optional means the text must be rejected.
struct Case {
    std::string text;
    std::optional<std::int64_t> none; // Sign::none
    std::optional<std::int64_t> minus;
    std::optional<std::int64_t> plusOrMinus;
};

// The whole text must be the number: leading zeros pass, while spaces, a trailing newline or NUL,
// hex, exponents, separators and non-ASCII digits fail. Sign::minus takes one "-",
// Sign::plusOrMinus one sign of either kind, and "-0" reads as 0.
TEST(DecimalTest, TheWholeTextIsOneNumberOfTheShapeTheSignAllows) {
    // An empty optional, written in the table wherever parsing must fail.
    const std::optional<std::int64_t> no;
    const std::vector<Case> cases = {
        {"0", 0, 0, 0},
        {"501", 501, 501, 501},
        {"0501", 501, 501, 501},
        {"-2", no, -2, -2},
        {"-0", no, 0, 0},
        {"+5", no, no, 5},
        {"+-5", no, no, no},
        {"-+5", no, no, no},
        {"--5", no, no, no},
        {"++5", no, no, no},
        {"-", no, no, no},
        {"+", no, no, no},
        {"", no, no, no},
        {" 5", no, no, no},
        {"5 ", no, no, no},
        {"5x", no, no, no},
        {"0x1F", no, no, no},
        {"1e3", no, no, no},
        {"1,000", no, no, no},
        {"5\n", no, no, no},
        {std::string("5\0", 2), no, no, no},
        {"\xd9\xa5", no, no, no}, // ARABIC-INDIC DIGIT FIVE: a digit, but not ASCII
        {"9223372036854775807", INT64_MAX, INT64_MAX, INT64_MAX},
        {"9223372036854775808", no, no, no},
        {"-9223372036854775808", no, INT64_MIN, INT64_MIN},
        {"-9223372036854775809", no, no, no},
        {"18446744073709551617", no, no, no},
    };
    // Each text is parsed once per sign setting, and the quoted text in the message names the
    // failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(Decimal::parse<std::int64_t>(c.text), c.none) << '"' << c.text << '"';
        EXPECT_EQ(Decimal::parse<std::int64_t>(c.text, Sign::minus), c.minus)
            << '"' << c.text << '"';
        EXPECT_EQ(Decimal::parse<std::int64_t>(c.text, Sign::plusOrMinus), c.plusOrMinus)
            << '"' << c.text << '"';
    }
}

// Limits come from the template argument: 4294967295 fits std::uint32_t and 4294967296 does not,
// while -128 fits std::int8_t and -129 does not.
TEST(DecimalTest, TheRangeIsTheTargetTypes) {
    EXPECT_EQ(Decimal::parse<std::uint32_t>("4294967295"), UINT32_MAX);
    EXPECT_EQ(Decimal::parse<std::uint32_t>("4294967296"), std::nullopt);
    EXPECT_EQ(Decimal::parse<int>("2147483647"), INT32_MAX);
    EXPECT_EQ(Decimal::parse<int>("2147483648"), std::nullopt);
    EXPECT_EQ(Decimal::parse<std::int8_t>("-128", Sign::minus), INT8_MIN);
    EXPECT_EQ(Decimal::parse<std::int8_t>("-129", Sign::minus), std::nullopt);
    // An unsigned type has no negative values, whatever the sign allows.
    EXPECT_EQ(Decimal::parse<std::uint32_t>("-1", Sign::minus), std::nullopt);
    // Even "-0", whose value 0 fits, is refused for an unsigned type, while a plus sign is still
    // accepted.
    EXPECT_EQ(Decimal::parse<std::uint32_t>("-0", Sign::plusOrMinus), std::nullopt);
    EXPECT_EQ(Decimal::parse<std::uint32_t>("+7", Sign::plusOrMinus), 7u);
}

} // namespace
} // namespace dustwick
