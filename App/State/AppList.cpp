// SPDX-License-Identifier: MIT
#include "App/State/AppList.h"

#include "Platform/LocalizedCollator.h"
#include "Platform/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace dustwick::AppList {

bool containsIgnoringCase(std::string_view text, std::string_view query) {
    // An empty query returns true before either string is normalised.
    return query.empty() ||
           Unicode::contains(Unicode::lowercasedNFC(text), Unicode::lowercasedNFC(query));
}

std::vector<InstalledApp> filtered(const std::vector<InstalledApp>& apps, std::string_view query,
                                   const AppFootprintCache& footprints, SortOrder order) {
    std::vector<InstalledApp> shown;
    for (const InstalledApp& app : apps) {
        if (containsIgnoringCase(app.name, query) || containsIgnoringCase(app.bundleID, query))
            shown.push_back(app);
    }
    if (order.bySize) {
        // An application with no footprint in the cache counts as -1, so it sorts before every
        // measured one when ascending and after them when descending.
        const auto size = [&](const InstalledApp& app) -> std::int64_t {
            const auto footprint = footprints[app.bundleID];
            return footprint ? footprint->totalSize() : -1;
        };
        // Each size is looked up once, not in every comparison; the stable sort keeps ties in
        // input order, so sizes 5, -1, 5 ascending give -1 then both 5s in their original order.
        std::vector<std::pair<std::int64_t, InstalledApp>> sized;
        sized.reserve(shown.size());
        for (InstalledApp& app : shown)
            sized.emplace_back(size(app), std::move(app));
        std::stable_sort(sized.begin(), sized.end(), [&](const auto& a, const auto& b) {
            return order.ascending ? a.first < b.first : a.first > b.first;
        });
        shown.clear();
        for (auto& entry : sized)
            shown.push_back(std::move(entry.second));
    } else if (!order.ascending) {
        // Without size, the order is the input's, reversed as a whole.
        std::reverse(shown.begin(), shown.end());
    }
    return shown;
}

SortOrder afterHeaderClick(SortOrder current, bool bySize) {
    if (bySize == current.bySize)
        return {current.bySize, !current.ascending};
    // A new sort key starts ascending for names and descending for sizes: {false, true} clicked on
    // size gives {true, false}.
    return {bySize, !bySize};
}

std::vector<InstalledApp> adding(std::vector<InstalledApp> apps, InstalledApp app) {
    apps.push_back(std::move(app));
    const LocalizedCollator collator;
    // Stable, so the appended app follows any existing app whose name the collator ranks equal.
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp& a, const InstalledApp& b) {
        return collator(a.name, b.name);
    });
    return apps;
}

} // namespace dustwick::AppList
