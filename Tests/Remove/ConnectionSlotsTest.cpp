// SPDX-License-Identifier: MIT
#include "Helper/ConnectionSlots.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

TEST(ConnectionSlotsTest, OneUserHoldsAShareAndGetsItBackSlotBySlot) {
    ConnectionSlots slots;
    // Fills user 1000's whole share; the next take for that user fails, yet another user is still
    // admitted.
    for (std::size_t taken = 0; taken < ConnectionSlots::perUser; ++taken)
        EXPECT_TRUE(slots.take(1000));
    EXPECT_FALSE(slots.take(1000));
    EXPECT_TRUE(slots.take(1001));

    // Releasing one slot gives back exactly one take.
    slots.release(1000);
    EXPECT_TRUE(slots.take(1000));
    EXPECT_FALSE(slots.take(1000));

    for (std::size_t released = 0; released < ConnectionSlots::perUser; ++released)
        slots.release(1000);
    // isEmpty holds only after every user's slots are released, including user 1001's single one.
    EXPECT_FALSE(slots.isEmpty());
    slots.release(1001);
    EXPECT_TRUE(slots.isEmpty());
}

TEST(ConnectionSlotsTest, FullSlotsRefuseEveryUserUntilOneIsReleased) {
    ConnectionSlots slots;
    // Enough users, each taking a full share, to use every slot, so user number `users` is refused
    // by the overall limit rather than by its own share.
    constexpr std::size_t users = ConnectionSlots::total / ConnectionSlots::perUser;
    for (uid_t user = 0; user < users; ++user) {
        for (std::size_t taken = 0; taken < ConnectionSlots::perUser; ++taken)
            ASSERT_TRUE(slots.take(user));
    }
    EXPECT_TRUE(slots.isFull());
    EXPECT_FALSE(slots.take(users));

    slots.release(0);
    EXPECT_FALSE(slots.isFull());
    EXPECT_TRUE(slots.take(users));
}

} // namespace
} // namespace dustwick
