// SPDX-License-Identifier: MIT
#include "Platform/Deadline.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

using namespace std::chrono_literals;

TEST(DeadlineTest, NoDeadlineWaitsForEver) {
    for (const Deadline& none : {Deadline(), Deadline::after(std::nullopt)}) {
        EXPECT_FALSE(none.isSet());
        EXPECT_FALSE(none.hasPassed());
        EXPECT_EQ(none.remaining(), std::nullopt);
        EXPECT_EQ(none.pollTimeout(), -1);
    }
}

TEST(DeadlineTest, ALimitOfNothingOrLessHasPassedAtOnce) {
    for (const auto limit : {0ms, -5ms}) {
        const Deadline deadline = Deadline::after(limit);
        EXPECT_TRUE(deadline.isSet());
        EXPECT_TRUE(deadline.hasPassed());
        EXPECT_EQ(deadline.remaining(), Deadline::Clock::duration::zero());
        EXPECT_EQ(deadline.pollTimeout(), 0);
    }
}

TEST(DeadlineTest, TheTimeLeftIsRoundedUpForPoll) {
    const Deadline deadline = Deadline::after(1h);
    EXPECT_FALSE(deadline.hasPassed());
    ASSERT_TRUE(deadline.remaining());
    EXPECT_LE(*deadline.remaining(), 1h);
    EXPECT_GT(*deadline.remaining(), 59min);
    // Never 0 before the deadline: a poll would spin instead of waiting.
    EXPECT_GT(deadline.pollTimeout(), 3'540'000);
    EXPECT_LE(deadline.pollTimeout(), 3'600'000);
    // A limit beyond what poll() can take waits as long as poll() can.
    EXPECT_EQ(Deadline::after(std::chrono::hours(24 * 365)).pollTimeout(), INT32_MAX);
}

} // namespace
} // namespace dustwick
