// SPDX-License-Identifier: MIT
#pragma once

#include "Remove/RemovalFailure.h"
#include "Remove/TrashedItem.h"
#include "Scan/ScanResult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dustwick {

// What the moves of one removal did (`RemovalFlow::moveSelected`). A plain
// value.
struct RemovalOutcome {
    // The working scan after the moves: every item that reached the Trash is
    // taken out of `items`; a bundle that reached it is unselected and its
    // size cleared. Items that did not move keep their place and marks.
    ScanResult scan;
    // What was asked for, taken before anything moved: the scan's
    // `selectedCount` and `selectedSize`.
    std::size_t plannedCount = 0;
    std::int64_t plannedSize = 0;
    // The URLs that reached the Trash, in the order they got there, each
    // once; the bundle's is among them when it moved on its own, and not
    // when it went inside a leftover listed here.
    std::vector<std::filesystem::path> movedURLs;
    // What the removal journal keeps of the same moves, in the same order:
    // where each item was and where it is in the Trash.
    std::vector<TrashedItem> trashed;
    // The bytes that reached the Trash: the sizes the scan measured of the
    // items in `movedURLs` (an unknown size adds nothing; a bundle that went
    // inside a leftover is in that leftover's size).
    std::int64_t movedSize = 0;
    // The failures, in the order they happened. An item the daemon moved but
    // could not hand over completely is in `movedURLs` and here too.
    std::vector<RemovalFailure> failures;
    bool isBundleMoved = false;
    // The bundle's move was refused by the system although the user may
    // write the bundle and its folder: the application needs the system's
    // App Management permission.
    bool needsAppManagement = false;
    // The bundle's move was refused and the user may not write the bundle or
    // its folder: only the helper daemon can move it.
    bool needsHelper = false;
    // The daemon needed an administrator's password and no authentication
    // agent was there to ask for it: nothing it was sent moved.
    bool needsAuthenticationAgent = false;

    // The number of items that really moved, the bundle counting one.
    [[nodiscard]] std::size_t movedCount() const { return movedURLs.size(); }

    // The failures as the user is shown them (`RemovalFailure::lines`).
    [[nodiscard]] std::vector<std::string> failureLines() const {
        return RemovalFailure::lines(failures);
    }

    friend bool operator==(const RemovalOutcome&, const RemovalOutcome&) = default;
};

} // namespace dustwick
