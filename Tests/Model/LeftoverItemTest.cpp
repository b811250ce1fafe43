// SPDX-License-Identifier: MIT
#include "Model/LeftoverItem.h"

#include "Model/SearchRoot.h"
#include "Support/RecordPrinters.h"
#include "ValueChecks.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

using test::FieldVariants;

// Fixture with every optional filled, a size of 4096 and launch-agent info, so each can be changed
// or reset in a variant.
LeftoverItem agentPlist() {
    return {"/Users/u/Library/LaunchAgents/com.acme.editor.plist", LeftoverKind::launchAgents,
            Confidence::certain, 4096, LaunchAgentInfo{"com.acme.editor", true}};
}

// Equality covers confidence, but the id does not change with it, so one path found at two
// confidence levels keeps a single id.
TEST(LeftoverItem, ItemsDifferingOnlyInConfidenceAreUnequalButShareTheirId) {
    const LeftoverItem certain = agentPlist();
    LeftoverItem low = agentPlist();
    low.confidence = Confidence::low;
    EXPECT_NE(certain, low);
    EXPECT_EQ(certain.id(), low.id());
}

TEST(LeftoverItem, EqualityAndHashingCoverEveryField) {
    // Copies the fixture and applies one change, so each variant differs in one field.
    auto with = [](auto change) {
        LeftoverItem item = agentPlist();
        change(item);
        return item;
    };
    // The launchAgent variants reach into the optional through ->, which relies on the fixture
    // having it set; resetting it is its own variant.
    test::expectEveryFieldCounts(FieldVariants<LeftoverItem>{
        agentPlist(),
        {
            {"url", with([](LeftoverItem& i) { i.url = "/Library/LaunchAgents/com.acme.plist"; })},
            {"kind", with([](LeftoverItem& i) { i.kind = LeftoverKind::launchDaemons; })},
            {"confidence", with([](LeftoverItem& i) { i.confidence = Confidence::high; })},
            {"sizeBytes", with([](LeftoverItem& i) { i.sizeBytes = 8192; })},
            {"sizeBytes absent", with([](LeftoverItem& i) { i.sizeBytes.reset(); })},
            {"launchAgent label",
             with([](LeftoverItem& i) { i.launchAgent->label.append(".helper"); })},
            {"launchAgent loaded", with([](LeftoverItem& i) { i.launchAgent->isLoaded = false; })},
            {"launchAgent absent", with([](LeftoverItem& i) { i.launchAgent.reset(); })},
        }});
}

// An unmeasured size (nullopt) and a measured size of zero must be told apart by both equality and
// the hash.
TEST(LeftoverItem, AbsentSizeDiffersFromSizeZero) {
    LeftoverItem unmeasured = agentPlist();
    unmeasured.sizeBytes.reset();
    LeftoverItem empty = agentPlist();
    empty.sizeBytes = 0;
    EXPECT_NE(unmeasured, empty);
    EXPECT_NE(std::hash<LeftoverItem>{}(unmeasured), std::hash<LeftoverItem>{}(empty));
}

// A label differing only in the case of one letter must compare unequal.
TEST(LaunchAgentInfo, EqualityAndHashingCoverBothFields) {
    const LaunchAgentInfo base{"com.acme.editor", false};
    LaunchAgentInfo otherLabel = base;
    otherLabel.label = "com.acme.Editor";
    LaunchAgentInfo loaded = base;
    loaded.isLoaded = true;
    test::expectEveryFieldCounts(
        FieldVariants<LaunchAgentInfo>{base, {{"label", otherLabel}, {"isLoaded", loaded}}});
}

// Both the kind and the folder of a SearchRoot must take part in equality and hashing.
TEST(SearchRoot, EqualityAndHashingCoverBothFields) {
    test::expectEveryFieldCounts(
        FieldVariants<SearchRoot>{{LeftoverKind::caches, "/Users/u/Library/Caches"},
                                  {
                                      {"kind", {LeftoverKind::logs, "/Users/u/Library/Caches"}},
                                      {"url", {LeftoverKind::caches, "/Library/Caches"}},
                                  }});
}

} // namespace
} // namespace dustwick
