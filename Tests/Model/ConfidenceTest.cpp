// SPDX-License-Identifier: MIT
#include "Model/Confidence.h"

#include "Support/RecordPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace dustwick {
namespace {

struct RawValueCase {
    int rawValue;
    std::optional<Confidence> expected;
};

void PrintTo(const RawValueCase& c, std::ostream* out) {
    *out << c.rawValue;
}

class ConfidenceFromRawValue : public testing::TestWithParam<RawValueCase> {};

TEST_P(ConfidenceFromRawValue, GivesTheCaseWithThatRawValueOrNothing) {
    const auto& [raw, expected] = GetParam();
    EXPECT_EQ(confidenceFromRawValue(raw), expected);
    if (expected) {
        EXPECT_EQ(rawValue(*expected), raw);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Integers, ConfidenceFromRawValue,
    testing::Values(RawValueCase{INT_MIN, std::nullopt}, RawValueCase{-1, std::nullopt},
                    RawValueCase{0, Confidence::low}, RawValueCase{1, Confidence::medium},
                    RawValueCase{2, Confidence::high}, RawValueCase{3, Confidence::certain},
                    RawValueCase{4, std::nullopt}, RawValueCase{INT_MAX, std::nullopt}));

TEST(Confidence, AllCasesAreInAscendingOrder) {
    EXPECT_EQ(
        std::vector(allConfidences.begin(), allConfidences.end()),
        (std::vector{Confidence::low, Confidence::medium, Confidence::high, Confidence::certain}));
}

TEST(Confidence, ComparisonsFollowTheRawValues) {
    EXPECT_LT(Confidence::medium, Confidence::high);
    EXPECT_LE(Confidence::medium, Confidence::medium);
    EXPECT_GT(Confidence::certain, Confidence::high);
    EXPECT_GE(Confidence::low, Confidence::low);
    EXPECT_FALSE(Confidence::high < Confidence::medium);
}

TEST(Confidence, DescendingSortPutsCertainFirstAndLowLast) {
    std::vector<Confidence> confidences{Confidence::medium, Confidence::low, Confidence::certain,
                                        Confidence::high,   Confidence::low, Confidence::certain};
    std::sort(confidences.begin(), confidences.end(), std::greater<>());
    EXPECT_EQ(confidences, (std::vector{Confidence::certain, Confidence::certain, Confidence::high,
                                        Confidence::medium, Confidence::low, Confidence::low}));
}

} // namespace
} // namespace dustwick
