// SPDX-License-Identifier: MIT
#include "App/State/HelperStatus.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace dustwick {
namespace {

// The raw values are a contract with the window; the names appear in
// diagnostics and test output.
TEST(HelperStatusTest, RawValuesAndNames) {
    const std::pair<HelperStatus, std::pair<int, std::string_view>> cases[] = {
        {HelperStatus::notRegistered, {0, "not registered"}},
        {HelperStatus::enabled, {1, "enabled"}},
        {HelperStatus::requiresApproval, {2, "requires approval"}},
        {HelperStatus::notFound, {3, "not found"}},
    };
    for (const auto& [status, expected] : cases) {
        EXPECT_EQ(static_cast<int>(status), expected.first);
        EXPECT_EQ(name(status), expected.second);
    }
}

} // namespace
} // namespace dustwick
