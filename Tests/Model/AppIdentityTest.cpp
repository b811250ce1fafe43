// SPDX-License-Identifier: MIT
#include "Model/AppIdentity.h"

#include "Support/RecordPrinters.h"
#include "ValueChecks.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

using test::FieldVariants;

// allNames puts the name first, then the alternative names in their own order, and removes no
// repeat, so "Foo" appears twice here.
TEST(AppIdentity, AllNamesIsTheNameThenTheAlternativeNamesWithDuplicatesKept) {
    const AppIdentity identity{"com.example.foo", "Foo", {"Foo Beta", "Foo"}};
    EXPECT_EQ(identity.allNames(), (std::vector<std::string>{"Foo", "Foo Beta", "Foo"}));
}

// An empty alternative list yields a one-element vector holding just the name.
TEST(AppIdentity, AllNamesWithoutAlternativesIsTheNameAlone) {
    const AppIdentity identity{"com.example.foo", "Foo", {}};
    EXPECT_EQ(identity.allNames(), std::vector<std::string>{"Foo"});
}

TEST(AppIdentity, EqualityAndHashingCoverEveryField) {
    const AppIdentity base{"com.example.foo", "Foo", {"Foo Beta", "Foo Pro"}};
    // Each variant changes one thing from base: the case variants show bundleID and name compare
    // case-sensitively, and the order and length variants show altNames compares as a sequence.
    test::expectEveryFieldCounts(FieldVariants<AppIdentity>{
        base,
        {
            {"bundleID case", {"com.example.Foo", "Foo", {"Foo Beta", "Foo Pro"}}},
            {"name case", {"com.example.foo", "foo", {"Foo Beta", "Foo Pro"}}},
            {"altNames order", {"com.example.foo", "Foo", {"Foo Pro", "Foo Beta"}}},
            {"altNames length", {"com.example.foo", "Foo", {"Foo Beta"}}},
            // The same texts shifted between fields must not look the same.
            {"name moved into altNames", {"com.example.foo", "Foo Beta", {"Foo", "Foo Pro"}}},
        }});
}

} // namespace
} // namespace dustwick
