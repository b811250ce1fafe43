// SPDX-License-Identifier: MIT
#include "App/Views/PathFilter.h"

#include <gtest/gtest.h>

namespace dustwick {
namespace {

TEST(PathFilterTest, FindsTheTextAnywhereInThePathWhateverItsCase) {
    // The results of matching are positions in this list, in ascending order.
    const PathFilter filter({
        "/Users/ann/Library/Caches/org.gone.reader",
        "/Users/ann/Library/Application Support/org.gone.caches-tool",
        "/Users/ann/Library/Application Support/Ärger.app", // composed
        "/Users/ann/Library/Preferences/A\u0308rger.plist", // decomposed
        "/Users/ann/Library/Logs/Cafe\u0301",
    });
    struct Case {
        const char* text;
        std::vector<std::size_t> positions;
    };
    // An empty text matches every path. Matching ignores case and treats the composed and
    // decomposed forms of the same name as equal, so each form finds both paths, 2 and 3.
    // "caches/" matches only position 0, since in position 1 "caches" is followed by "-tool".
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"CACHES", {0, 1}},
        {"caches/", {0}},
        {"library/application support", {1, 2}},
        {"ärger", {2, 3}},
        {"A\u0308RGER", {2, 3}},
        // Whole characters only: the "e" of "é" is no "e".
        {"cafe", {}},
        {"café", {4}},
        {"nowhere", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.matching(c.text), c.positions) << c.text;
}

} // namespace
} // namespace dustwick
