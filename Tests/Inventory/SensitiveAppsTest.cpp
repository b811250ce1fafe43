// SPDX-License-Identifier: MIT
#include "Inventory/SensitiveApps.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

// The cases pin the lookup to exact, case-sensitive identifiers: a neighbouring version number, an
// all-capitals or lower-cased variant, a helper identifier under a listed one, and the empty
// string all give false.
TEST(SensitiveApps, OnlyTheExactIdentifiersOfChatApplicationsHoldChatHistory) {
    // Each case pairs an identifier with the answer holdsChatHistory must give.
    struct Case {
        const char* bundleID;
        bool holds;
    };
    for (const Case& c :
         {Case{"com.microsoft.teams2", true}, Case{"com.tencent.xinWeChat", true},
          Case{"org.whispersystems.signal-desktop", true}, Case{"com.microsoft.teams3", false},
          Case{"COM.MICROSOFT.TEAMS", false}, Case{"com.tencent.xinwechat", false},
          Case{"com.tinyspeck.slackmacgap.helper", false}, Case{"", false}})
        EXPECT_EQ(SensitiveApps::holdsChatHistory(c.bundleID), c.holds) << c.bundleID;
    // The lookup and the published list are one list.
    for (const auto& bundleID : SensitiveApps::chatBundleIDs())
        EXPECT_TRUE(SensitiveApps::holdsChatHistory(bundleID)) << bundleID;
}

} // namespace
} // namespace dustwick
