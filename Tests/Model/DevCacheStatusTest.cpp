// SPDX-License-Identifier: MIT
#include "Model/DevCacheStatus.h"

#include "ValueChecks.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

using test::FieldVariants;

// Fixture location whose four fields are all distinct texts, so changing any one of them gives a
// distinguishable value.
DevCacheLocation pipCache() {
    return {"pip", "pip cache", "Downloaded wheels; re-fetched on install.",
            "/Users/u/Library/Caches/pip"};
}

TEST(DevCacheLocation, EqualityAndHashingCoverEveryField) {
    // Copies the fixture and applies one change, so each variant differs from the base in that
    // field alone.
    auto with = [](auto change) {
        DevCacheLocation location = pipCache();
        change(location);
        return location;
    };
    test::expectEveryFieldCounts(FieldVariants<DevCacheLocation>{
        pipCache(),
        {
            {"id", with([](DevCacheLocation& l) { l.id = "uv"; })},
            {"name", with([](DevCacheLocation& l) { l.name = "uv cache"; })},
            {"detail", with([](DevCacheLocation& l) { l.detail = "Downloaded wheels."; })},
            {"url", with([](DevCacheLocation& l) { l.url = "/Users/v/Library/Caches/pip"; })},
        }});
}

TEST(DevCacheStatus, EqualityAndHashingCoverBothFieldsAndTheIdIsTheLocations) {
    DevCacheLocation other = pipCache();
    other.url = "/Users/v/Library/Caches/pip";
    // 8192 is a measured size; the variants set another size, zero, and no measurement, each of
    // which must compare unequal.
    const DevCacheStatus measured{pipCache(), 8192};
    test::expectEveryFieldCounts(
        FieldVariants<DevCacheStatus>{measured,
                                      {
                                          {"location", {other, 8192}},
                                          {"sizeBytes", {pipCache(), 4096}},
                                          {"sizeBytes zero", {pipCache(), 0}},
                                          {"sizeBytes absent", {pipCache(), std::nullopt}},
                                      }});
    EXPECT_EQ(measured.id(), "pip");
    // The id stays "pip" with a different url and an absent size, so it depends on neither.
    EXPECT_EQ(DevCacheStatus({other, std::nullopt}).id(), measured.id());
}

} // namespace
} // namespace dustwick
