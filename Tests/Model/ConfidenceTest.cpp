// SPDX-License-Identifier: MIT
#include "Model/Confidence.h"

#include "Support/RecordPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <optional>

namespace dustwick {
namespace {

// One parameter: an int to convert and the Confidence it should give, or nullopt when the int is
// no case.
struct RawValueCase {
    int rawValue;
    std::optional<Confidence> expected;
};

// Names each parameterized run by its raw integer in failure output.
void PrintTo(const RawValueCase& c, std::ostream* out) {
    *out << c.rawValue;
}

class ConfidenceFromRawValue : public testing::TestWithParam<RawValueCase> {};

TEST_P(ConfidenceFromRawValue, GivesTheCaseWithThatRawValueOrNothing) {
    const auto& [raw, expected] = GetParam();
    EXPECT_EQ(confidenceFromRawValue(raw), expected);
    if (expected) {
        // Only valid cases round-trip: rawValue must give back the integer the case came from.
        EXPECT_EQ(rawValue(*expected), raw);
        // allConfidences lists the cases in ascending order, so a case's raw
        // value is its place there.
        EXPECT_EQ(allConfidences.at(static_cast<std::size_t>(raw)), *expected);
    }
}

// The values bracket the valid range 0 to 3 with its nearest outsiders, -1 and 4, and with the
// extremes of int, so a range check that is off by one or overflows fails.
INSTANTIATE_TEST_SUITE_P(
    Integers, ConfidenceFromRawValue,
    testing::Values(RawValueCase{INT_MIN, std::nullopt}, RawValueCase{-1, std::nullopt},
                    RawValueCase{0, Confidence::low}, RawValueCase{1, Confidence::medium},
                    RawValueCase{2, Confidence::high}, RawValueCase{3, Confidence::certain},
                    RawValueCase{4, std::nullopt}, RawValueCase{INT_MAX, std::nullopt}));

} // namespace
} // namespace dustwick
