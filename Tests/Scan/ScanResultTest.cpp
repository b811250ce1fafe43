// SPDX-License-Identifier: MIT
#include "Scan/ScanResult.h"

#include "Scan/Preselection.h"
#include "Support/RecordPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dustwick {
namespace {

using enum Confidence;
using testing::ElementsAre;

// Tests how a scan result picks its starting marks and keeps its selected totals in step with
// them. The helpers build leftovers, apps and a fixed sample result, and read back each leftover
// row's mark in order. The tests cover preselection by confidence and by whether the app holds
// chat history, size and count totals, a bundle that sits inside a leftover, selection by URL, the
// confident-set and everything toggles, and rebuilding a footprint from the result.
LeftoverItem leftover(const char* url, LeftoverKind kind, Confidence confidence,
                      std::optional<std::int64_t> size = std::nullopt) {
    return {url, kind, confidence, size, std::nullopt};
}

// Only leftover rows are read, so the app bundle's own mark never shows up here and is checked on
// its own.
std::vector<bool> marks(const ScanResult& result) {
    std::vector<bool> selected;
    for (const SelectableItem& row : result.items)
        selected.push_back(row.isSelected);
    return selected;
}

InstalledApp appWithID(const char* bundleID) {
    return {bundleID, "App", {}, "/Applications/App.app", std::nullopt};
}

TEST(Preselection, EverythingAboveLowStartsSelectedExceptAChatApplicationsData) {
    const std::vector<LeftoverItem> items = {
        leftover("/c", LeftoverKind::containers, certain),
        leftover("/p", LeftoverKind::preferences, certain),
        leftover("/g", LeftoverKind::groupContainers, high),
        leftover("/s", LeftoverKind::applicationSupport, medium),
        leftover("/k", LeftoverKind::caches, medium),
        leftover("/l", LeftoverKind::caches, low),
    };
    const AppFootprint footprint(2048, items, {"/u"}, false);

    const ScanResult plain =
        ScanResult::make(appWithID("com.acme.editor"), footprint, true, "acme-editor");
    EXPECT_FALSE(plain.holdsChatHistory);
    // Every leftover above low starts marked, so only the low cache row is false.
    EXPECT_THAT(marks(plain), ElementsAre(true, true, true, true, true, false));
    EXPECT_TRUE(plain.appBundleSelected);
    // Five marked leftovers plus the selected bundle make 6.
    EXPECT_EQ(plain.selectedCount(), 6u);
    EXPECT_EQ(plain.appBundleSize, 2048);
    EXPECT_TRUE(plain.isAppRunning);
    EXPECT_EQ(plain.caskToken, "acme-editor");
    EXPECT_THAT(plain.unreadableURLs, ElementsAre("/u"));

    const ScanResult chat =
        ScanResult::make(appWithID("com.tinyspeck.slackmacgap"), footprint, false, std::nullopt);
    EXPECT_TRUE(chat.holdsChatHistory);
    // With chat history, the certain container, high group container and medium support rows start
    // unmarked, while preferences and the medium cache stay marked.
    EXPECT_THAT(marks(chat), ElementsAre(false, true, false, false, true, false));
    EXPECT_EQ(Preselection::startsSelected(items[0], true), false);
    EXPECT_EQ(Preselection::startsSelected(items[0], false), true);
}

// Two leftovers are marked and two are not, and the fourth reuses the first's URL, so tests can
// see which row a URL lookup reaches.
ScanResult sample() {
    ScanResult result;
    result.app = appWithID("com.acme.editor");
    result.appBundleSize = 5000;
    result.items = {
        {leftover("/a", LeftoverKind::caches, certain, 1000), true},
        {leftover("/b", LeftoverKind::caches, high, std::nullopt), true},
        {leftover("/c", LeftoverKind::caches, low, 300), false},
        {leftover("/a", LeftoverKind::logs, medium, 7), false}, // the same URL again
    };
    return result;
}

TEST(ScanResult, SelectedSizeAndCountFollowTheMarks) {
    ScanResult result = sample();
    // 5000 for the bundle plus 1000 for the first row; the low row is unmarked and adds nothing.
    EXPECT_EQ(result.selectedSize(), 6000);
    EXPECT_EQ(result.selectedCount(), 3u);
    result.appBundleSelected = false;
    EXPECT_EQ(result.selectedSize(), 1000); // the unknown size adds nothing
    EXPECT_EQ(result.selectedCount(), 2u);
    result.appBundleSize.reset();
    result.appBundleSelected = true;
    // A selected bundle with no known size counts toward neither byte total, leaving 1000.
    EXPECT_EQ(result.selectedSize(), 1000);
}

// An application installed inside one of its own leftovers moves with it,
// so the plan counts it there: once, and its bytes once.
TEST(ScanResult, ABundleInsideASelectedLeftoverIsCountedInIt) {
    struct Case {
        const char* what;
        const char* bundleURL;
        bool containerSelected;
        std::optional<std::filesystem::path> container;
        std::int64_t size;
        std::size_t count;
    };
    // Sizes trace as follows: a marked container holding the bundle gives 100 + 2900 = 3000 over
    // two rows. An unmarked container gives 100 + 5000 = 5100, counting the cache and the bundle.
    // A bundle outside the container gives 100 + 2900 + 5000 = 8000 over three.
    const std::vector<Case> cases = {
        {"inside", "/Support/Tern/Tern.app", true, "/Support/Tern", 3000, 2},
        {"deeper inside", "/Support/Tern/Apps/Tern.app", true, "/Support/Tern", 3000, 2},
        {"inside, spelled with a slash", "/Support/Tern/./Tern.app/", true, "/Support/Tern", 3000,
         2},
        {"inside an unselected leftover", "/Support/Tern/Tern.app", false, std::nullopt, 5100, 2},
        {"beside it, a longer name", "/Support/Tern Beta.app", true, std::nullopt, 8000, 3},
        {"the leftover itself", "/Support/Tern", true, std::nullopt, 8000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanResult result;
        result.app = appWithID("com.acme.tern");
        result.app.bundleURL = c.bundleURL;
        result.appBundleSize = 5000;
        result.items = {
            {leftover("/Caches/com.acme.tern", LeftoverKind::caches, certain, 100), true},
            {leftover("/Support/Tern", LeftoverKind::applicationSupport, high, 2900),
             c.containerSelected},
        };
        EXPECT_EQ(result.bundleContainer(), c.container);
        EXPECT_EQ(result.selectedSize(), c.size);
        EXPECT_EQ(result.selectedCount(), c.count);
    }
}

TEST(ScanResult, OneLeftoverIsTheFirstWithItsURL) {
    ScanResult result = sample();
    // The lookup finds the first "/a" row, which is marked, not the later unmarked one.
    EXPECT_TRUE(result.isSelected("/a"));
    EXPECT_FALSE(result.isSelected("/missing"));
    result.setSelected("/a", false);
    // A URL with no row leaves every mark as it was.
    result.setSelected("/missing", true);
    EXPECT_THAT(marks(result), ElementsAre(false, true, false, false));
    EXPECT_FALSE(result.isSelected("/a"));
}

TEST(ScanResult, TheConfidentSetLeavesLowLeftoversAlone) {
    ScanResult result = sample();
    EXPECT_FALSE(result.isConfidentSetSelected()); // the medium one is not selected
    result.setConfidentSetSelected(true);
    // Certain, high and medium rows are marked, and the low row keeps its mark.
    EXPECT_THAT(marks(result), ElementsAre(true, true, false, true));
    EXPECT_TRUE(result.isConfidentSetSelected());
    // The unmarked low row keeps the whole result from counting as everything selected.
    EXPECT_FALSE(result.isEverythingSelected());
    result.setConfidentSetSelected(false);
    // Clearing the set also unmarks the app bundle.
    EXPECT_THAT(marks(result), ElementsAre(false, false, false, false));
    EXPECT_FALSE(result.appBundleSelected);
}

TEST(ScanResult, EverythingMarksTheBundleAndEveryLeftover) {
    ScanResult result = sample();
    result.setEverythingSelected(true);
    EXPECT_TRUE(result.isEverythingSelected());
    EXPECT_THAT(marks(result), ElementsAre(true, true, true, true));
    result.setEverythingSelected(false);
    EXPECT_THAT(marks(result), ElementsAre(false, false, false, false));
    EXPECT_FALSE(result.appBundleSelected);
    EXPECT_EQ(result.selectedCount(), 0u);
}

TEST(ScanResult, ItsFootprintHoldsEveryLeftoverSelectedOrNot) {
    ScanResult result = sample();
    result.unreadableURLs = {"/z", "/y"};
    const AppFootprint footprint = result.footprint();
    EXPECT_EQ(footprint.items().size(), 4u);
    EXPECT_EQ(footprint.items()[2], result.items[2].item);
    EXPECT_EQ(footprint.bundleSize(), 5000);
    // The unreadable URLs were stored as "/z" then "/y" and come back in sorted order.
    EXPECT_THAT(footprint.unreadableURLs(), ElementsAre("/y", "/z"));
    EXPECT_FALSE(footprint.isBundleOnly());
}

} // namespace
} // namespace dustwick
