// SPDX-License-Identifier: MIT
// The sidebar's list: the filter, the two sort orders, the header clicks and
// the name order of an added application.
#include "App/State/AppList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dustwick {
namespace {

using testing::ElementsAre;

InstalledApp app(std::string bundleID, std::string name) {
    InstalledApp result;
    result.bundleID = std::move(bundleID);
    result.name = std::move(name);
    result.bundleURL = "/Applications/" + result.name + ".app";
    return result;
}

std::vector<std::string> bundleIDs(const std::vector<InstalledApp>& apps) {
    std::vector<std::string> ids;
    for (const InstalledApp& each : apps)
        ids.push_back(each.bundleID);
    return ids;
}

// Publishes a complete footprint of `size` bytes for `bundleID`.
void measured(AppFootprintCache& footprints, const std::string& bundleID, std::int64_t size) {
    footprints.publish(AppFootprint(size, {}, {}, false), footprints.beginScan(bundleID));
}

TEST(AppListTest, ContainmentIgnoresCaseAndComparesWholeCharacters) {
    struct Case {
        const char* text;
        const char* query;
        bool contained;
    };
    const Case cases[] = {
        {"Quillmark Editor", "", true},
        {"Quillmark Editor", "EDIT", true},
        {"QUILLMARK", "quill", true},
        {"Quillmark Editor", "mark e", true},
        {"Quillmark", " ", false},
        {"Quillmark Editor", " ", true},
        {"Quillmark", "quills", false},
        {"Café Noir", "CAFÉ", true},       // composed in both
        {"Cafe\u0301 Noir", "café", true}, // decomposed text, composed query
        {"Café", "cafe\u0301", true},      // composed text, decomposed query
        {"Cafe\u0301x", "cafe", false},    // the "e" carries an accent: not a whole character
        {"Straße", "STRASSE", false},      // lower-casing, not folding: "ss" is not "ß"
        {"ǅemal", "ǆ", true},              // a title-case letter lower-cases too
        {"io.quillmark.Quillmark", "QUILLMARK.Q", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppList::containsIgnoringCase(c.text, c.query), c.contained)
            << '"' << c.text << "\" contains \"" << c.query << '"';
}

TEST(AppListTest, QueryKeepsNamesOrElseIdentifiersThatContainIt) {
    const std::vector<InstalledApp> apps = {
        app("com.ferngrid.Ferngrid", "Ferngrid"), app("io.quillmark.Quillmark", "Quillmark"),
        app("com.tidewater.mail", "Tidewater Mail"), app("com.acme.tool", "Mailbox Tool")};
    const AppFootprintCache none;
    const auto shown = [&](const std::string& query) {
        return bundleIDs(AppList::filtered(apps, query, none, {}));
    };
    EXPECT_EQ(shown(""), bundleIDs(apps));
    EXPECT_THAT(shown(" "), ElementsAre("com.tidewater.mail", "com.acme.tool"));
    EXPECT_THAT(shown("mail"), ElementsAre("com.tidewater.mail", "com.acme.tool"));
    // Only the identifier matches.
    EXPECT_THAT(shown("IO.QUILL"), ElementsAre("io.quillmark.Quillmark"));
    // Used as typed: not trimmed.
    EXPECT_THAT(shown("ferngrid "), ElementsAre());
}

TEST(AppListTest, SizeOrderPutsUnmeasuredApplicationsFirstAscendingAndLastDescending) {
    const std::vector<InstalledApp> apps = {app("a.a.one", "One"), app("a.a.two", "Two"),
                                            app("a.a.three", "Three"), app("a.a.four", "Four"),
                                            app("a.a.five", "Five")};
    AppFootprintCache footprints;
    // Before anything is measured, both directions keep the name order.
    EXPECT_EQ(bundleIDs(AppList::filtered(apps, "", footprints, {true, false})), bundleIDs(apps));
    EXPECT_EQ(bundleIDs(AppList::filtered(apps, "", footprints, {true, true})), bundleIDs(apps));

    measured(footprints, "a.a.two", 3000);
    measured(footprints, "a.a.four", 1000);
    measured(footprints, "a.a.five", 3000);
    // A bundle-only footprint counts as it stands.
    footprints.publish(AppFootprint(2000, {}, {}, true), footprints.beginScan("a.a.one"));

    EXPECT_THAT(bundleIDs(AppList::filtered(apps, "", footprints, {true, true})),
                ElementsAre("a.a.three", "a.a.four", "a.a.one", "a.a.two", "a.a.five"));
    EXPECT_THAT(bundleIDs(AppList::filtered(apps, "", footprints, {true, false})),
                ElementsAre("a.a.two", "a.a.five", "a.a.one", "a.a.four", "a.a.three"));
    EXPECT_THAT(bundleIDs(AppList::filtered(apps, "", footprints, {false, false})),
                ElementsAre("a.a.five", "a.a.four", "a.a.three", "a.a.two", "a.a.one"));
}

TEST(AppListTest, HeaderClicksFlipTheCurrentSortAndStartTheOtherInItsNaturalDirection) {
    AppList::SortOrder order; // by name, ascending: every launch starts so
    const auto click = [&](bool bySize) {
        order = AppList::afterHeaderClick(order, bySize);
        return std::pair(order.bySize, order.ascending);
    };
    EXPECT_EQ(click(true), std::pair(true, false));  // size: largest first
    EXPECT_EQ(click(true), std::pair(true, true));   // again: smallest first
    EXPECT_EQ(click(false), std::pair(false, true)); // name: A to Z
    EXPECT_EQ(click(false), std::pair(false, false));
    EXPECT_EQ(click(true), std::pair(true, false));
}

TEST(AppListTest, AddedApplicationTakesItsPlaceInTheCaseInsensitiveNameOrder) {
    const std::vector<InstalledApp> apps = {
        app("a.a.alpha", "alpha"), app("a.a.charlie", "Charlie"), app("a.a.delta", "delta")};
    EXPECT_THAT(bundleIDs(AppList::adding(apps, app("a.a.bravo", "Bravo"))),
                ElementsAre("a.a.alpha", "a.a.bravo", "a.a.charlie", "a.a.delta"));
    // An equal name goes after the one listed: the sort is stable.
    EXPECT_THAT(bundleIDs(AppList::adding(apps, app("a.b.charlie", "charlie"))),
                ElementsAre("a.a.alpha", "a.a.charlie", "a.b.charlie", "a.a.delta"));
}

} // namespace
} // namespace dustwick
