// SPDX-License-Identifier: MIT
// The rules the state applies to the screens' results: which orphans are
// listed, the order of the caches, the line of a failed move.
#include "App/State/StateWork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using testing::ElementsAre;

TEST(StateWorkTest, OrphansOfAMegabyteOrOfUnknownSizeAreListed) {
    const std::pair<std::optional<std::int64_t>, bool> cases[] = {
        {1'000'000, true}, {999'999, false}, {std::nullopt, true}, {1'000'001, true}, {0, false},
    };
    for (const auto& [size, listed] : cases) {
        LeftoverItem orphan;
        orphan.url = "/Users/someone/Library/Caches/org.gone.app";
        orphan.sizeBytes = size;
        EXPECT_EQ(StateWork::isListed(orphan), listed)
            << (size ? std::to_string(*size) : "unknown") << " bytes";
    }
}

TEST(StateWorkTest, CachesOfUnknownSizeFollowTheMeasuredOnesInCatalogueOrder) {
    const auto cache = [](std::string id, std::optional<std::int64_t> size) {
        return DevCacheStatus{{id, id, "", "/home/" + id}, size};
    };
    std::vector<std::string> ids;
    for (const DevCacheStatus& status : StateWork::largestFirst(
             {cache("npm", std::nullopt), cache("pip", 10), cache("yarn", std::nullopt),
              cache("cargo", 0), cache("go", 4096)}))
        ids.push_back(status.id());
    EXPECT_THAT(ids, ElementsAre("go", "pip", "npm", "yarn", "cargo"));
}

} // namespace
} // namespace dustwick
