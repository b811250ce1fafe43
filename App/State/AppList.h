// SPDX-License-Identifier: MIT
#pragma once

#include "Model/InstalledApp.h"
#include "Scan/AppFootprintCache.h"

#include <string_view>
#include <vector>

// The sidebar's list of applications: the filter, the two sort orders and
// the name order of the list itself. Pure; any thread.
namespace dustwick::AppList {

// How the sidebar sorts: by name or by size, each either way.
struct SortOrder {
    bool bySize = false;
    bool ascending = true;
};

// Whether `text` contains `query` with letter case ignored: both lower-cased
// and composed (NFC), and the match must start and end between two
// user-perceived characters, so that "e" is not found in "é" written
// decomposed. An empty query is contained in every text.
[[nodiscard]] bool containsIgnoringCase(std::string_view text, std::string_view query);

// The applications the sidebar shows:
// - with a non-empty `query` (used as typed), those whose name contains it,
//   or failing that whose bundle identifier does (`containsIgnoringCase`);
// - by size: stably sorted by the total size of each one's footprint in
//   `footprints`, an application without one counting -1, smaller first when
//   ascending; equal sizes keep the order of `apps`;
// - by name: the order of `apps`, reversed when descending.
[[nodiscard]] std::vector<InstalledApp> filtered(const std::vector<InstalledApp>& apps,
                                                 std::string_view query,
                                                 const AppFootprintCache& footprints,
                                                 SortOrder order);

// The order a click on a column header gives: the header of the current
// sort flips its direction; the other one sorts by its own measure, names
// ascending (A to Z), sizes descending (largest first).
[[nodiscard]] SortOrder afterHeaderClick(SortOrder current, bool bySize);

// `apps` with `app` added and the whole sorted again by name (the localised,
// case-insensitive order; stable).
[[nodiscard]] std::vector<InstalledApp> adding(std::vector<InstalledApp> apps, InstalledApp app);

} // namespace dustwick::AppList
